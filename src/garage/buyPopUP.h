// The bike purchase's confirmation: shows the cost; "YES" records the bike as bought and spends
// the cost, "NO" spends nothing; either way the bike selection comes back. While the popup is up
// the bike selection is hidden, so its buttons cannot be pressed through it.
#pragma once

#include "garage/ObjectPick.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ls {
class Camera;
class TextMesh;
}  // namespace ls

class buyPopUP : public ls::Behaviour {
    LS_COMPONENT(buyPopUP)
public:
    /// The cost of the purchase in progress, set by the bike selection.
    static int BIKECost;
    ls::Ref<ls::TextMesh> costText;
    ls::Ref<ls::Object> BIKESelectionMenu;
    ls::Ref<ls::Camera> uiCamera;

    void onEnable() override;
    void update() override;

    void MouseUp(ls::vec3 position);

private:
    void close();
    objectpick::OpenedFrame opened_;
    ls::RaycastHit hit_;
};
