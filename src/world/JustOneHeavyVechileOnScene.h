// Removes itself (not the vehicle) 2 s after the rider has passed the vehicle.
#pragma once

#include "platform/Component.h"

class JustOneHeavyVechileOnScene : public ls::Behaviour {
    LS_COMPONENT(JustOneHeavyVechileOnScene)
public:
    void update() override;

private:
    bool removalScheduled_ = false;
    ls::Routine removeSelfLater();
};
