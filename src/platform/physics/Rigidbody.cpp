/*
 * Passes a body's changes on to the physics world. Linear and angular velocity are stored here,
 * while the pose lives only in the object's transform, and each setter writes its own store before
 * handing the whole body over. Forces are passed straight through, and enabling and disabling the
 * component registers and unregisters the body.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace ls {

LS_REGISTER_COMPONENT(Rigidbody, Component)

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints);
}

// velocity_ is written first because setBodyVelocity gets only the body, not the new value.
void Rigidbody::setVelocity(vec3 v) {
    velocity_ = v;
    world().physics().setBodyVelocity(*this);
}

void Rigidbody::setAngularVelocity(vec3 w) {
    angularVelocity_ = w;
    world().physics().setBodyVelocity(*this);
}

vec3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::setPosition(vec3 p) {
    transform().setPosition(p);
    world().physics().setBodyPose(*this);
}

quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::setRotation(quat q) {
    transform().setRotation(q);
    world().physics().setBodyPose(*this);
}

void Rigidbody::addForce(vec3 f) { world().physics().addBodyForce(*this, f); }

void Rigidbody::onEnable() { world().physics().add(*this); }
void Rigidbody::onDisable() { world().physics().remove(*this); }
void Rigidbody::onDestroy() { world().physics().remove(*this); }

}  // namespace ls
