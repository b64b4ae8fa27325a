// A stand-in front end until the real menus exist: shows a title with a "Ride" control that sets
// the run up as highway, timed, level 1 and loads the highway scene. With `autoStartSeconds` it
// moves on by itself (the splash screen). With `defaultsOnly` it loads nothing and only fills in
// a run when nothing was chosen yet (level 1 in the environment and mode of the scene's build
// index), so a gameplay scene started directly still has a level.
#pragma once

#include "platform/Component.h"

class QuickPlayMenu : public ls::Behaviour {
    LS_COMPONENT(QuickPlayMenu)
public:
    int loadIndex = 2;              // build index loaded by Ride
    bool writeRunSettings = true;   // Ride sets highway / timed / level 1 first
    float autoStartSeconds = 0;     // > 0: Ride by itself after this many real seconds
    bool defaultsOnly = false;      // in a gameplay scene: only fill in an unchosen run

    void awake() override;
    void start() override;
    void update() override;

    /// Sets the run up (when asked to) and loads `loadIndex`.
    void Ride();

private:
    float shownFor_ = 0;
    bool leaving_ = false;
};
