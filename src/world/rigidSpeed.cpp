/*
 * Copies the body's vertical velocity to the needle's z angle each frame, doing nothing while
 * either is absent.
 */
#include "world/rigidSpeed.h"

#include "platform/physics/Rigidbody.h"

LS_REGISTER_COMPONENT(rigidSpeed, ls::Behaviour)

void rigidSpeed::reflect(ls::TypeBuilder<rigidSpeed>& t) { t.field("needle", &rigidSpeed::needle); }

void rigidSpeed::update() {
    auto* body = object().getComponent<ls::Rigidbody>();
    if (!body || !needle) return;
    needle->setEulerAngles({0, 0, body->velocity().y});
}
