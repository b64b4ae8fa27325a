// An overlay that hides itself two seconds after it shows, each time it shows.
#pragma once

#include "platform/Component.h"

class loadingEnable : public ls::Behaviour {
    LS_COMPONENT(loadingEnable)
public:
    void onEnable() override;
    void dispear();
};
