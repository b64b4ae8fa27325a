// The panel main menu. The run settings it writes are core's RunSettings; they are registered
// here under the menu's name ("MainMenu::Environment", …), where scenario scripts find them.
#pragma once

#include "core/RunSettings.h"
#include "platform/Component.h"

class MainMenu : public ls::Behaviour, public RunSettings {
    LS_COMPONENT(MainMenu)
};
