#include "world/moveTopoint.h"

#include "platform/Object.h"
#include "platform/World.h"

LS_REGISTER_COMPONENT(moveTopoint, ls::Behaviour)

void moveTopoint::reflect(ls::TypeBuilder<moveTopoint>&) {}

void moveTopoint::start() {
    startPosition_ = transform().position();
    started_ = true;
}

void moveTopoint::onBecameInvisible() {
    // Leaving the view before it started (or twice in one frame) makes no second copy.
    if (!started_ || object().destroyed()) return;
    ls::Template self;
    self.object = object().weak_from_this();
    self.name = object().name();
    ls::Object* copy = world().instantiate(self, startPosition_, ls::quat(1, 0, 0, 0));
    // Under the same parent, so a copy on a road piece goes with the piece.
    if (copy && object().parent()) copy->setParent(object().parent(), true);
    world().destroy(object());
}
