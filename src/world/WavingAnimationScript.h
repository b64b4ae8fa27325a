// Waving grass or foliage: each frame nudges the wave phases (x, y) of its renderer's
// "_WaveAndDistance" by random steps scaled by the wave's w. Registered as "WavingAnimation Script".
#pragma once

#include "platform/Component.h"

class WavingAnimationScript : public ls::Behaviour {
    LS_COMPONENT(WavingAnimationScript)
public:
    void update() override;
};
