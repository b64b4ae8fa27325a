// A helicopter over the road: faces the rider, aims its two gun mounts at the rider and spins its
// rotor; offers the missile button while the rider is 500 to 600 units short of it; a missile hit
// sends it tumbling down, counts it once and ends the slow motion of the launch.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ls {
struct Collision;
}

class Rotator : public ls::Behaviour {
    LS_COMPONENT(Rotator)
public:
    float rotSpeed = 1;                   // rotor and spin rate factor; 20 once hit
    bool isHeliDead = false;
    ls::Ref<ls::Object> MissileUIButton;  // child 0 of child 0 of the scene's "Canvas"
    int heliDeadCount = 1;
    bool isHit = false;

    void start() override;
    void update() override;
    void onCollisionEnter(const ls::Collision& collision) override;

    void dest();
    void MissileHit();
    void MissionCompleted();

private:
    void missileWindow(float p, float h);
};
