// A fair moment after the game stood still mid-ride (the pause menu, an endless goal's panel): for
// a moment after it goes on, the bike passes through traffic instead of crashing into it (its solid
// box is off; coins, pickups and close calls still meet its trigger), and blinks so the rider sees why. A player who let go of the controls to press "resume" or
// "continue" is not thrown into the car that stood beside the bike when time stopped. The start of
// a run needs none: the traffic begins far ahead.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

class ResumeGrace : public ls::Behaviour {
    LS_COMPONENT(ResumeGrace)
public:
    float seconds = 0;                       // scaled seconds of grace after time goes on again
    float blinkPeriod = 0.16f;               // seconds of one blink, shown then hidden
    std::vector<ls::Ref<ls::Object>> blink;  // what blinks: the bike's looks and the rider

    void update() override;
    void onDisable() override;

    /// Whether a contact with traffic now is let through.
    bool protecting() const { return left_ > 0; }

private:
    float left_ = 0;
    float lastScale_ = -1;  // the time scale of the last frame; none yet
    std::vector<bool> shown_;  // the blinking objects' own flags when the grace began
    bool boxOff_ = false;      // the grace switched the bike's solid box off
    void show(bool on);
    void end();
};
