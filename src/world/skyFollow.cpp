/*
 * Start caches the transform that lateUpdate then places from the target each frame.
 */
#include "world/skyFollow.h"

#include "core/RunState.h"

LS_REGISTER_COMPONENT(skyFollow, ls::Behaviour)

void skyFollow::reflect(ls::TypeBuilder<skyFollow>& t) {
    t.field("targetTrans", &skyFollow::targetTrans).field("offset", &skyFollow::offset);
}

void skyFollow::start() { self_ = &transform(); }

void skyFollow::lateUpdate() {
    if (RunCounters::isGameEnded || !targetTrans || !self_) return;
    ls::vec3 p = targetTrans->position();
    // Target (3, 7, 100) with offset (0, 50, 10) gives (3, 50, 110).
    self_->setPosition({p.x + offset.x, offset.y, p.z + offset.z});
}
