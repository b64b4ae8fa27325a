// Marks roadside scenery that never moves; it has no behaviour.
#pragma once

#include "platform/Component.h"

class sideStaticObjects : public ls::Behaviour {
    LS_COMPONENT(sideStaticObjects)
};
