// Freezes the wheel animation on its object once the run stops.
#pragma once

#include "platform/Component.h"

class StopTyreSript : public ls::Behaviour {
    LS_COMPONENT(StopTyreSript)
public:
    static bool TryeAnimation;  // true while wheel animations may run

    void start() override;
    void update() override;
};
