// The settings screen: rows of "−" / "+" steppers and switches over the player's settings, a page
// listing the controls, and a reset to the defaults. Every change applies at once and is written to
// the player's settings file. The screen writes its own texts in the language in use, so switching
// the language relabels it straight away.
#pragma once

#include "core/RunState.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

class SettingsScreen : public ls::Behaviour, public SettingsScreenState {
    LS_COMPONENT(SettingsScreen)
public:
    ls::Ref<ls::Object> returnTo;   // shown again when the screen closes (the main panel)
    ls::Ref<ls::Object> controlsPage;

    // isOpen and ownsEscape are SettingsScreenState's (core/RunState.h).

    void onEnable() override;
    void onDisable() override;
    void update() override;

    /// "music+", "music-", "effects±", "sound", "steering", "sensitivity±", "deadzone±",
    /// "calibrate", "view", "shake", "rumble", "quality", "framecap", "language", "ghost",
    /// "controls", "reset", "back".
    void Change(std::string what);
    void show();

    /// The label and value texts, refreshed from the settings in use.
    void refresh();

    /// The roll, in degrees, the lean preview draws the bike at for a tilt the bike sees
    /// (positive leans right).
    static float previewRoll(float lean);

private:
    std::vector<ls::Ref<ls::Object>> leanParts_;
    void setText(const std::string& path, const std::string& text);
    void drawLean(float lean);
    void fitToScreen();
    void changed();
    void tellSaveFailure();
    bool chinese() const;
};
