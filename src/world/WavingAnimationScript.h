// Waving grass or foliage: each frame nudges the wave phases (x, y) of its renderer's
// "_WaveAndDistance" by random steps scaled by the wave's w. Registered as "WavingAnimation Script".
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <memory>

namespace ls {
class Renderer;
}  // namespace ls

class WavingAnimationScript : public ls::Behaviour {
    LS_COMPONENT(WavingAnimationScript)
public:
    void update() override;

private:
    // The renderer found last time (the first live one until it is destroyed: components are only
    // added after it) and the wave entry of its own material, which stays there once written.
    std::weak_ptr<ls::Component> rendererAlive_;
    ls::Renderer* renderer_ = nullptr;
    ls::vec4* wave_ = nullptr;
};
