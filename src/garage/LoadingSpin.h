// The object menu's loading sign: spins about its own axes and, a second after it starts, loads
// the gameplay scene the environment choice named.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class LoadingSpin : public ls::Behaviour {
    LS_COMPONENT(LoadingSpin)
public:
    ls::vec3 rotationDirection{0};  // degrees per second about the own x, y, z axes
    /// How long the sign shows before the load starts, scaled seconds.
    static constexpr float kWaitSeconds = 1;

    void start() override;
    void update() override;

    void loadLevel();
};
