// A loading scene: moves on to the main menu (build index 1) after six seconds.
#pragma once

#include "platform/Component.h"

class loadmenu : public ls::Behaviour {
    LS_COMPONENT(loadmenu)
public:
    void start() override;
    void MenuCall();
};
