// A simple mover: faces the other way in lanes right of the centre; a bus tagged "AutoBus"
// drives at 25 units per second, everything else at 5.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class traffic : public ls::Behaviour {
    LS_COMPONENT(traffic)
public:
    ls::vec3 vector{0};  // Euler degrees given when turned round

    void start() override;
    void update() override;

    void rot();
};
