/*
 * Activates only the model whose index matches the selected bike, then turns its own object every
 * frame.
 */
#include "garage/Turntable.h"

#include "garage/BIKESelection.h"
#include "platform/World.h"

LS_REGISTER_COMPONENT(Turntable, ls::Behaviour)

void Turntable::reflect(ls::TypeBuilder<Turntable>& t) {
    t.field("degreesPerSecond", &Turntable::degreesPerSecond).field("models", &Turntable::models);
}

void Turntable::start() {
    for (size_t k = 0; k < models.size(); ++k)
        if (auto* m = models[k].get()) m->setActive(int(k) == BIKESelection::BIKEIndex);
}

void Turntable::update() {
    // Scaled by frame time: 20 degrees per second over 0.05 s turns 1 degree.
    object().transform().rotate(ls::vec3(0, 1, 0), degreesPerSecond * world().time().deltaTime, ls::Space::Self);
}
