// The bike selection of the object menu. Its static BIKEIndex is the chosen bike, read in the run.
#pragma once

#include "platform/Component.h"

class BIKESelection : public ls::Behaviour {
    LS_COMPONENT(BIKESelection)
public:
    static int BIKEIndex;
};
