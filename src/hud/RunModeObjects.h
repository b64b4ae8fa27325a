// Shows the objects that belong to the run's mode and hides the others: what level runs (timed
// and fuel) show, and what endless runs show, such as the caption beside the heads-up target.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <vector>

class RunModeObjects : public ls::Behaviour {
    LS_COMPONENT(RunModeObjects)
public:
    std::vector<ls::Ref<ls::Object>> levelObjects;    // timed and fuel runs
    std::vector<ls::Ref<ls::Object>> endlessObjects;  // endless runs

    void onEnable() override;
};
