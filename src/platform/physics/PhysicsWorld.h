// Rigid-body physics on Bullet: bodies and box colliders, trigger and collision notifications
// (each begin once, each end once, delivered after the step), ray casts, layers and their matrix.
//
// A pair is told about only when at least one of its colliders moves with a body (on its object
// or a parent; kinematic and fully frozen bodies count) and their layers collide. Trigger pairs
// get enter and exit, solid pairs a collision enter; each side's collider object hears it, and
// so does the body's object when the collider sits on a child. A collider that is disabled,
// deactivated or destroyed ends its overlaps at once: its trigger exits are told before the call
// that took it out returns (from within a notification handler, after the notifications already
// queued), not at the next step, so a handler never hears of a collider that has already left.
#pragma once

#include "platform/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ls {

class World;
class Object;
class Collider;
class Rigidbody;

struct Ray {
    vec3 origin{0};
    vec3 direction{0, 0, 1};  // normalised
};

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    vec3 point{0};
    vec3 normal{0};
    float distance = 0;
};

/// A solid contact as the behaviours of each object see it.
struct Collision {
    Collider* collider = nullptr;  // the other object's collider
    Object* object = nullptr;      // the other object (the one carrying that collider)
    std::string tag;               // the other object's tag
    vec3 point{0};                 // a contact point, world
    vec3 normal{0};                // unit, pointing from the other object towards this one
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();

    /// One fixed step of `dt` seconds, then the notifications it produced.
    void step(float dt);

    /// The nearest hit along the ray within `maxDistance`, on layers in `layerMask` (bit per layer).
    /// Triggers are hit too; a ray that starts inside a box does not hit that box.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask = ~0u);
    /// The first collider a moving point touches between `from` and `to` (particle collisions);
    /// triggers are passed through.
    std::optional<RaycastHit> sweepPoint(vec3 from, vec3 to, std::uint32_t layerMask = ~0u);

    /// Whether colliders on layers a and b touch (default: all pairs do).
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    /// Layer names for scene files ("Default" = 0, "UI" = 5, …); index or -1.
    int layerByName(const std::string& name) const;
    void setLayerName(int layer, const std::string& name);

    /// Bullet's own per-step walks over every object (bounds, islands) in place of the shortened
    /// ones this world uses for speed; what a step does must not change. For the suite.
    void useBulletsOwnPasses(bool on);
    /// What Bullet holds after the last step: candidate pairs in the broadphase's cache, contact
    /// manifolds that touch and their points.
    struct BulletCounts {
        int pairs = 0, manifolds = 0, points = 0;
        bool operator==(const BulletCounts&) const = default;
    };
    BulletCounts bulletCounts() const;

    vec3 gravity() const;
    void setGravity(vec3 g);

    // Internal: colliders and bodies register themselves while active and enabled.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    // Internal: a body's velocity or pose was set by the game; Bullet takes it at once.
    void setBodyVelocity(Rigidbody& b);
    void setBodyPose(Rigidbody& b);
    void addBodyForce(Rigidbody& b, vec3 force);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ls
