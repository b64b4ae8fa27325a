// A narrow zone beside traffic: every rider entry tops up nitrous; a pass longer than 20 units
// earns the close-call award.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace ls {
class Collider;
}

class CloseCall : public ls::Behaviour {
    LS_COMPONENT(CloseCall)
public:
    ls::vec3 entrancePoint{0};

    void onTriggerEnter(ls::Collider& other) override;
    void onTriggerExit(ls::Collider& other) override;
};
