// Marks an object that travels by its rigid body; it has no behaviour.
#pragma once

#include "platform/Component.h"

class rigidbodyTravel : public ls::Behaviour {
    LS_COMPONENT(rigidbodyTravel)
};
