// Marks the environment the menu has chosen: of its marks (one per environment, in the order of
// the environment table), only the chosen one shows, so the arrows' choice is seen at once.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <vector>

class EnvironmentMark : public ls::Behaviour {
    LS_COMPONENT(EnvironmentMark)
public:
    std::vector<ls::Ref<ls::Object>> marks;  // mark k: around the card of environment k

    void onEnable() override;
    void update() override;
};
