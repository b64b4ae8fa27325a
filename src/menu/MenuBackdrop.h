// The main menu's backdrop: the chosen vehicle model, with its rider, turning on a lit stage behind
// the menu's buttons. Of `models` (by vehicle model, as the run rides them) only the chosen one is
// shown, and it changes as soon as another is chosen.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <vector>

class MenuBackdrop : public ls::Behaviour {
    LS_COMPONENT(MenuBackdrop)
public:
    std::vector<ls::Ref<ls::Object>> models;  // by vehicle model, 0..2

    void onEnable() override;
    void update() override;

private:
    int shown_ = -1;
};
