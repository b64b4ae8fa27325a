// The host of the desktop game: toasts as overlay lines, ads as small marked placeholders (drawn
// or only logged, by the "desktopAds" setting), pages in the system browser, the language from the
// locale, and quitting through the world. What the real host would answer (a rewarded video seen
// to its end, say) comes from the settings: after a call of `method` the messages listed under
// "desktopHostReplies.<method>" (names separated by spaces) are posted, in order, to the scene
// object the setting "hostMessageReceiver" names.
#pragma once

#include "platform/host/HostBridge.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace ls {

class World;

class DesktopHost : public HostBridge {
public:
    explicit DesktopHost(World& world);

    void callStatic(const std::string& className, const std::string& method) override;
    void callStatic(const std::string& className, const std::string& method, const std::string& arg) override;
    int callActivityInt(const std::string& method) override;
    void openUrl(const std::string& url) override;
    void collectIncoming() override;

    /// Starts the browser with the address as its one argument and calls `failed` (from any
    /// thread) when no browser could be opened; replaced in tests.
    std::function<void(const std::string& url, std::function<void()> failed)> launchBrowser;
    /// The toast shown when a page could not be opened: the setting of that name, which the game
    /// fills in in the player's language, or this.
    static constexpr const char* kNoBrowserToast = "无法打开浏览器";
    static constexpr const char* kNoBrowserKey = "noBrowserToast";
    /// The language code reported to the game: 1 Chinese, 0 English. "getLanguageType" answers from the
    /// "language" setting when there is one, else from LC_ALL, LC_MESSAGES, LANG.
    static int languageFromLocale(const std::string& locale);

    /// Seconds a toast or an ad placeholder stays on screen.
    static constexpr float kToastSeconds = 2.0f;
    static constexpr float kAdSeconds = 1.5f;

    /// The settings that name the game's receiver and the replies to a method.
    static constexpr const char* kReceiverKey = "hostMessageReceiver";
    static constexpr const char* kRepliesKeyPrefix = "desktopHostReplies.";

protected:
    /// Shows a short message to the player (an overlay line on the desktop).
    virtual void toast(const std::string& text);

private:
    void showAd(const std::string& kind);
    void reply(const std::string& method);
    World& world_;
    // Set by the browser's reaper when it failed; read on the game thread each frame.
    std::shared_ptr<std::atomic<bool>> browserFailed_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace ls
