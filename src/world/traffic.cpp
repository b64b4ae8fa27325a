#include "world/traffic.h"

#include "platform/Object.h"
#include "platform/World.h"

LS_REGISTER_COMPONENT(traffic, ls::Behaviour)

void traffic::reflect(ls::TypeBuilder<traffic>& t) {
    t.field("vector", &traffic::vector);
    t.op("rot", &traffic::rot);
}

void traffic::start() {
    // Lanes right of the centre carry oncoming traffic; the centre line itself does not.
    if (transform().position().x > 0) rot();
}

void traffic::update() {
    float speed = object().tag() == "AutoBus" ? 25.0f : 5.0f;
    transform().setLocalPosition(transform().localPosition() + transform().forward() * speed * world().time().deltaTime);
}

void traffic::rot() {
    vector += ls::vec3(0, 180, 0);
    transform().setLocalEulerAngles(vector);
}
