// Shows and hides its own object by operation name, so scene bindings (buttons, keys) can close a
// panel; and tells the scene when the panel goes away, however it was closed. A modal panel (a
// dialog) takes the pointer while it is shown: the in-ride 3D buttons under it do not act.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

namespace ls {
class World;
}

class PanelSwitch : public ls::Behaviour {
    LS_COMPONENT(PanelSwitch)
public:
    /// Sent, entry by entry, when the panel is hidden while the scene goes on.
    std::vector<ls::Ref<ls::Object>> onHideTargets;
    std::vector<std::string> onHideOps;
    bool modal = false;

    /// Whether a modal panel is shown anywhere in the world.
    static bool modalOpen(const ls::World& world);

    void onDisable() override;

    void show();
    void hide();
};
