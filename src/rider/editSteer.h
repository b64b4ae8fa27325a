// Turns its object about z with the device tilt (the handlebars).
#pragma once

#include "platform/Component.h"

class editSteer : public ls::Behaviour {
    LS_COMPONENT(editSteer)
public:
    float maxAngle = 0;      // degrees of roll per unit of tilt
    float currentAngle = 0;  // degrees, last applied

    void update() override;
};
