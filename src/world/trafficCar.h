// A traffic vehicle: drives along its own z, spins its wheels, stops for good on "StopCar",
// vanishes on touching other traffic and removes itself once passed and out of view.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "world/WheelSet.h"

#include <vector>

namespace ls {
struct Collision;
}

class trafficCar : public ls::Behaviour {
    LS_COMPONENT(trafficCar)
public:
    float Health = 100;
    ls::Ref<ls::Transform> thisTrans;
    float speed = 0;            // units per second along its own z
    std::vector<ls::Ref<ls::Transform>> wheelObjs;
    float wheelTurnSpeed = 0;   // wheels turn 2 x this many degrees per second

    void start() override;
    void update() override;
    void onCollisionEnter(const ls::Collision& collision) override;
    void onBecameInvisible() override;

    void StopCar();

private:
    WheelSet wheels_;
};
