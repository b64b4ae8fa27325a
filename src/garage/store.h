// Marks the object menu's store screen; it has no behaviour of its own.
#pragma once

#include "platform/Component.h"

class store : public ls::Behaviour {
    LS_COMPONENT(store)
};
