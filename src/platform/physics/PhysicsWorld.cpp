// Placeholder until the Bullet-backed physics lands: bodies and colliders exist, nothing collides.
#include "platform/physics/PhysicsWorld.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(World&) : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(float) {}
std::optional<RaycastHit> PhysicsWorld::raycast(const Ray&, float, std::uint32_t) { return std::nullopt; }
std::optional<RaycastHit> PhysicsWorld::sweepPoint(vec3, vec3, std::uint32_t) { return std::nullopt; }
void PhysicsWorld::setLayersCollide(int, int, bool) {}
bool PhysicsWorld::layersCollide(int, int) const { return true; }
int PhysicsWorld::layerByName(const std::string&) const { return -1; }
void PhysicsWorld::setLayerName(int, const std::string&) {}
vec3 PhysicsWorld::gravity() const { return {0, -9.81f, 0}; }
void PhysicsWorld::setGravity(vec3) {}
void PhysicsWorld::add(Collider&) {}
void PhysicsWorld::remove(Collider&) {}
void PhysicsWorld::add(Rigidbody&) {}
void PhysicsWorld::remove(Rigidbody&) {}

LS_REGISTER_ABSTRACT(Collider, Component)
void Collider::reflect(TypeBuilder<Collider>& t) { t.field("isTrigger", &Collider::isTrigger); }
void Collider::onEnable() { world().physics().add(*this); }
void Collider::onDisable() { world().physics().remove(*this); }
void Collider::onDestroy() {}
Rigidbody* Collider::attachedRigidbody() const {
    for (Object* o = &object(); o; o = o->parent())
        if (auto* b = o->getComponent<Rigidbody>()) return b;
    return nullptr;
}

LS_REGISTER_COMPONENT(BoxCollider, Collider)
void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) { t.field("center", &BoxCollider::center).field("size", &BoxCollider::size); }
void BoxCollider::worldBounds(vec3& mn, vec3& mx) const {
    vec3 half = size * 0.5f * transform().lossyScale();
    vec3 c = transform().transformPoint(center);
    mn = c - glm::abs(half);
    mx = c + glm::abs(half);
}

LS_REGISTER_COMPONENT(Rigidbody, Component)
void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass).field("drag", &Rigidbody::drag).field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic).field("constraints", &Rigidbody::constraints);
}
void Rigidbody::setVelocity(vec3 v) { velocity_ = v; }
void Rigidbody::setAngularVelocity(vec3 w) { angularVelocity_ = w; }
vec3 Rigidbody::position() const { return transform().position(); }
void Rigidbody::setPosition(vec3 p) { transform().setPosition(p); }
quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::setRotation(quat q) { transform().setRotation(q); }
void Rigidbody::addForce(vec3) {}
void Rigidbody::onEnable() { world().physics().add(*this); }
void Rigidbody::onDisable() { world().physics().remove(*this); }
void Rigidbody::onDestroy() {}

}  // namespace ls
