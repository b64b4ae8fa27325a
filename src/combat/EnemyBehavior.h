// A marker a scene may put on an enemy; it does nothing.
#pragma once

#include "platform/Component.h"

class EnemyBehavior : public ls::Behaviour {
    LS_COMPONENT(EnemyBehavior)
};
