// The free-coins panel opened when a bike costs more than the wallet holds: "BACK" returns to the
// bike selection (hidden while the panel is up); "Download" offers nothing yet.
#pragma once

#include "garage/ObjectPick.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ls {
class Camera;
}

class freeCoinsADpromotion : public ls::Behaviour {
    LS_COMPONENT(freeCoinsADpromotion)
public:
    ls::Ref<ls::Object> showCointainer;
    ls::Ref<ls::Object> notAvailContainer;
    ls::Ref<ls::Object> BIKESelectionMenu;
    ls::Ref<ls::Camera> uiCamera;
    static bool alreadyGiveFreeCoins;

    void onEnable() override;
    void update() override;

private:
    objectpick::OpenedFrame opened_;
    ls::RaycastHit hit_;
};
