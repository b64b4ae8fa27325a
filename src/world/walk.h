// A figure that walks: plays its object's animation when it starts and moves 10 units a second
// along its own forward.
#pragma once

#include "platform/Component.h"

class walk : public ls::Behaviour {
    LS_COMPONENT(walk)
public:
    void start() override;
    void update() override;
};
