// A homing missile: flies straight ahead for half a second, then turns towards its target; removed
// when the rider has caught up with the target, or half a second after losing it.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

class Missile : public ls::Behaviour {
    LS_COMPONENT(Missile)
public:
    float speed = 250;            // the missile flies at 1.25 x this, units per second
    ls::Ref<ls::Transform> Target;
    ls::Ref<ls::Transform> Player;
    bool isLooking = false;       // homing has begun

    void start() override;
    void update() override;

    void MissilLookAt();
    void dest();
};
