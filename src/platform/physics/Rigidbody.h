// A body that physics moves: velocity, gravity, drag, frozen axes. Kinematic bodies are moved
// by their transform and push dynamic bodies without being pushed.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <cstdint>

namespace ls {

enum RigidbodyConstraints : std::uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public Component {
    LS_COMPONENT(Rigidbody)
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    std::uint32_t constraints = FreezeNone;

    vec3 velocity() const { return velocity_; }
    void setVelocity(vec3 v);
    vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(vec3 w);
    /// The body's position and rotation; setting them moves the object at once.
    vec3 position() const;
    void setPosition(vec3 p);
    quat rotation() const;
    void setRotation(quat q);
    void addForce(vec3 f);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Internal: the physics world's handle for this body.
    void* physicsHandle = nullptr;
    vec3 velocity_{0};
    vec3 angularVelocity_{0};
};

}  // namespace ls
