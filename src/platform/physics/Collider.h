// Colliders. Without a Rigidbody on its object a collider is static but follows its transform.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace ls {

class Rigidbody;

class Collider : public Component {
    LS_COMPONENT(Collider)
public:
    bool isTrigger = false;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    /// The body this collider moves with (on its object or a parent), or nullptr.
    Rigidbody* attachedRigidbody() const;
    /// World-space bounds.
    virtual void worldBounds(vec3& min, vec3& max) const = 0;

    // Internal: the physics world's handle for this collider.
    void* physicsHandle = nullptr;
};

class BoxCollider : public Collider {
    LS_COMPONENT(BoxCollider)
public:
    vec3 center{0};
    vec3 size{1};

    /// Changing the size or centre at run time takes effect at the next physics step.
    void setSize(vec3 s) { size = s; }
    void worldBounds(vec3& min, vec3& max) const override;
};

}  // namespace ls
