// Turns a rock to one of 36 headings (multiples of 10 degrees about its own vertical axis) when
// it starts, then removes itself, leaving the rock.
#pragma once

#include "platform/Component.h"

class rockRotate : public ls::Behaviour {
    LS_COMPONENT(rockRotate)
public:
    void start() override;
};
