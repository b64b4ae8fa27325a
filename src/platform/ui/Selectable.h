// The flag that lets lists switch a button on and off as selectable.
#pragma once

#include "platform/Component.h"

namespace ls {

/// Marks a widget as one the level list can select (its `selectable` flag). A button on the same
/// object takes no clicks and shows its disabled look while the flag is off.
class Selectable : public Component {
    LS_COMPONENT(Selectable)
public:
    bool selectable = true;
};

}  // namespace ls
