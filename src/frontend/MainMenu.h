// The panel main menu. Its statics are the run settings: the player's front-end choices, which
// live for the process and are never stored.
#pragma once

#include "platform/Component.h"

#include <string>

class MainMenu : public ls::Behaviour {
    LS_COMPONENT(MainMenu)
public:
    static int Environment;        // 0 highway, 1 snow, 2 desert, 3 city
    static bool endless;
    static bool timed;
    static bool fuel;
    static int CurrentLevel;       // the chosen level's number, from 1
    static std::string Prefernces; // level-progress key: environment word + mode letter
    static int Quads;              // chosen vehicle model, 0..2
    static bool isMusic;

    /// Puts every run setting back to its value at process start (tests).
    static void resetRunSettings();
};
