// Keeps a sky dome, clouds or a weather emitter over the rider: after every frame's updates it
// stands at the target's x and z plus an offset, at the offset's height, until the run is over.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

class skyFollow : public ls::Behaviour {
    LS_COMPONENT(skyFollow)
public:
    ls::Ref<ls::Transform> targetTrans;  // what to follow (the rider)
    ls::vec3 offset{0};                  // added to the target's x and z; y is the absolute height

    void start() override;
    void lateUpdate() override;

private:
    ls::Transform* self_ = nullptr;
};
