// The garage's turntable: turns about its own up axis and, when the garage opens, shows the bike
// chosen last, so the showroom and the bike selection agree from the first frame.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <vector>

class Turntable : public ls::Behaviour {
    LS_COMPONENT(Turntable)
public:
    float degreesPerSecond = 20;
    std::vector<ls::Ref<ls::Object>> models;  // by bike index

    void start() override;
    void update() override;
};
