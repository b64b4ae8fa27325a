// Points a needle by its own body's vertical speed: each frame the needle's world rotation is
// (0, 0, v) degrees, v the body's velocity along y in units per second.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

class rigidSpeed : public ls::Behaviour {
    LS_COMPONENT(rigidSpeed)
public:
    ls::Ref<ls::Transform> needle;

    void update() override;
};
