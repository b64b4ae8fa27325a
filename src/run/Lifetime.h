// Removes its object a set time after it starts (scaled seconds, so a pause stops the clock):
// coin groups and pickups the rider passes by, which nothing else ever takes away.
#pragma once

#include "platform/Component.h"

class Lifetime : public ls::Behaviour {
    LS_COMPONENT(Lifetime)
public:
    float seconds = 15;

    void start() override;
};
