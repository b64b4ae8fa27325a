// The host of the game in a browser page: it answers as the desktop host does, with the page's
// means. No ads (ad type 0), the language from the browser's, toasts drawn over the page, addresses
// opened in a new tab after the same address check; quitting ends the game and the page shows its
// start screen again. Also the page's side of the frame loop and of the device's motion sensor.
#pragma once

#include "platform/host/DesktopHost.h"

namespace ls {

class World;

class WebHost : public DesktopHost {
public:
    explicit WebHost(World& world);

    int callActivityInt(const std::string& method) override;

protected:
    void toast(const std::string& text) override;

private:
    World& world_;
};

/// Hands control back to the browser until its next animation frame, at least `seconds` from now
/// (0: the next one). The drawn frame is shown and input is delivered meanwhile.
void waitForBrowserFrame(float seconds);

/// The latest acceleration the page read from the device's motion or orientation, in m/s² along the
/// screen's axes for its current rotation (x right, y up, z out of the screen), as a resting device
/// reads it (+9.8 along z lying face up). False when no new reading came since the last call.
bool takeWebAcceleration(float out[3]);

/// The browser's language ("en-US", "zh-CN", …).
std::string browserLanguage();

}  // namespace ls
