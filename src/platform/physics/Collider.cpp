#include "platform/physics/Collider.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

LS_REGISTER_ABSTRACT(Collider, Component)

void Collider::reflect(TypeBuilder<Collider>& t) { t.field("isTrigger", &Collider::isTrigger); }

// Leaving the world (disabled, deactivated or destroyed) ends every overlap it had; the
// world runs onDisable before it frees a component, so physics never sees a freed collider.
void Collider::onEnable() { world().physics().add(*this); }
void Collider::onDisable() { world().physics().remove(*this); }
void Collider::onDestroy() { world().physics().remove(*this); }

Rigidbody* Collider::attachedRigidbody() const {
    for (Object* o = &object(); o; o = o->parent())
        if (auto* b = o->getComponent<Rigidbody>()) return b;
    return nullptr;
}

LS_REGISTER_COMPONENT(BoxCollider, Collider)

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

void BoxCollider::worldBounds(vec3& mn, vec3& mx) const {
    glm::mat4 m = transform().localToWorld();
    vec3 c = vec3(m * vec4(center, 1));
    vec3 ext{0};
    for (int i = 0; i < 3; ++i) ext += glm::abs(vec3(m[i])) * (std::abs(size[i]) * 0.5f);
    mn = c - ext;
    mx = c + ext;
}

}  // namespace ls
