// Removes its object 15 s after it starts (passed scenery, spent effects).
#pragma once

#include "platform/Component.h"

class Destroyer : public ls::Behaviour {
    LS_COMPONENT(Destroyer)
public:
    void start() override;
    void Dest();
};
