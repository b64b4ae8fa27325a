// The physics world on Bullet.
//
// Every enabled collider is one Bullet collision object (a box) that follows its transform. A
// dynamic body (not kinematic, not frozen on every axis) is a Bullet rigid body whose compound
// shape holds its solid colliders; Bullet integrates it and resolves its contacts. Kinematic and
// fully frozen bodies have no Bullet body: their colliders are moved by their transforms and
// Bullet treats them as static obstacles, which is what "pushes without being pushed" needs.
//
// Bullet's broadphase finds the candidate pairs; the notifications come from our own exact
// box-box test over that pair cache, because Bullet drops pairs of two non-dynamic objects
// (two kinematic traffic cars) and its contact thresholds would make begin/end flicker.
// A step: transforms in → Bullet step → dynamic bodies out → box tests → notifications.
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsImpl.h"

#include <algorithm>

namespace ls {

// --- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    m.syncIn();
    if (dt > 0) {
        m.dynamics.stepSimulation(dt, 0, dt);
        m.writeBack();
    }
    m.detect();
    m.deliver();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    return impl_->cast(ray.origin, ray.direction, maxDistance, layerMask, true, true);
}

std::optional<RaycastHit> PhysicsWorld::sweepPoint(vec3 from, vec3 to, std::uint32_t layerMask) {
    return impl_->cast(from, to - from, glm::length(to - from), layerMask, false, false);
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& m = impl_->layerMask;
    if (collide) {
        m[size_t(a)] |= 1u << b;
        m[size_t(b)] |= 1u << a;
    } else {
        m[size_t(a)] &= ~(1u << b);
        m[size_t(b)] &= ~(1u << a);
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const { return impl_->collide(a, b); }

int PhysicsWorld::layerByName(const std::string& name) const {
    if (name.empty()) return -1;
    for (int k = 0; k < 32; ++k)
        if (impl_->layerNames[size_t(k)] == name) return k;
    return -1;
}

void PhysicsWorld::setLayerName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) impl_->layerNames[size_t(layer)] = name;
}

void PhysicsWorld::useBulletsOwnPasses(bool on) { impl_->dynamics.stock = on; }

PhysicsWorld::BulletCounts PhysicsWorld::bulletCounts() const {
    BulletCounts out;
    out.pairs = impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
    const btCollisionDispatcher& d = impl_->dispatcher;
    for (int k = 0; k < d.getNumManifolds(); ++k) {
        const int points = d.getManifoldByIndexInternal(k)->getNumContacts();
        out.manifolds += points > 0;
        out.points += points;
    }
    return out;
}

vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(vec3 g) {
    impl_->gravity = g;
    impl_->dynamics.setGravity(bt(g));
}

void PhysicsWorld::add(Collider& c) {
    if (c.physicsHandle) return;
    Impl& m = *impl_;
    auto owned = std::make_unique<ColliderRec>();
    ColliderRec* rec = owned.get();
    rec->collider = &c;
    rec->transform = &c.transform();
    rec->id = m.nextId++;
    rec->index = m.colliders.size();
    rec->object.setUserIndex(kColliderProxy);
    rec->object.setUserPointer(rec);
    // Kept out of Bullet's island bookkeeping and bounds refresh: we move these ourselves.
    rec->object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    rec->object.setActivationState(ISLAND_SLEEPING);
    rec->object.setIslandTag(-1);
    rec->object.setCompanionId(-2);
    c.physicsHandle = rec;
    ColliderPoll poll;
    poll.collider = &c;
    poll.rec = rec;
    poll.transform = rec->transform;
    poll.box = dynamic_cast<BoxCollider*>(&c) != nullptr;
    m.polls.push_back(poll);
    m.colliders.push_back(std::move(owned));
    m.syncCollider(*rec);
    rec->body = m.findBody(c);
    if (rec->body) {
        rec->body->colliders.push_back(rec);
        rec->body->shapeDirty = true;
    }
    rec->pending = true;
    rec->pendingIndex = m.pending.size();
    m.pending.push_back(rec);
}

void PhysicsWorld::remove(Collider& c) {
    if (!c.physicsHandle) return;
    Impl& m = *impl_;
    auto* rec = static_cast<ColliderRec*>(c.physicsHandle);
    m.endContacts(*rec);
    if (rec->body) {
        std::erase(rec->body->colliders, rec);
        // The compound is rebuilt before the next step; until then nothing reads its children.
        rec->body->shapeDirty = true;
        std::erase(rec->body->childOf, rec);
    }
    if (rec->pending) m.pending[rec->pendingIndex] = nullptr;
    if (rec->object.getBroadphaseHandle()) m.dynamics.removeCollisionObject(&rec->object);
    c.physicsHandle = nullptr;
    // Swap with the last and drop: frees the record.
    const size_t at = rec->index;
    std::swap(m.colliders[at], m.colliders.back());
    std::swap(m.polls[at], m.polls.back());
    m.colliders[at]->index = at;
    m.colliders.pop_back();
    m.polls.pop_back();
    m.deliver();
}

void PhysicsWorld::add(Rigidbody& b) {
    if (b.physicsHandle) return;
    Impl& m = *impl_;
    auto owned = std::make_unique<BodyRec>();
    BodyRec* rec = owned.get();
    rec->rb = &b;
    rec->transform = &b.transform();
    b.physicsHandle = rec;
    m.bodies.push_back(std::move(owned));
    m.reattachBelow(b.object());
}

void PhysicsWorld::remove(Rigidbody& b) {
    if (!b.physicsHandle) return;
    Impl& m = *impl_;
    auto* rec = static_cast<BodyRec*>(b.physicsHandle);
    m.destroyBullet(*rec);
    b.physicsHandle = nullptr;
    auto it = std::find_if(m.bodies.begin(), m.bodies.end(), [rec](const auto& p) { return p.get() == rec; });
    std::unique_ptr<BodyRec> owned = std::move(*it);  // freed on return, once its colliders are moved off
    m.bodies.erase(it);
    auto attached = rec->colliders;
    for (ColliderRec* c : attached) {
        c->body = nullptr;
        m.attach(*c, m.findBody(*c->collider));
    }
    // attach() skipped colliders that stay unattached; their pairs still need deciding anew.
    for (ColliderRec* c : attached)
        if (!c->body) m.reinsert(*c);
}

void PhysicsWorld::setBodyVelocity(Rigidbody& b) {
    if (auto* rec = static_cast<BodyRec*>(b.physicsHandle)) impl_->pushVelocity(*rec);
}

void PhysicsWorld::setBodyPose(Rigidbody& b) {
    auto* rec = static_cast<BodyRec*>(b.physicsHandle);
    if (!rec || !rec->body) return;
    btTransform pose = impl_->poseOf(*rec->transform);
    rec->body->setWorldTransform(pose);
    rec->body->setInterpolationWorldTransform(pose);
    rec->version = rec->transform->version();
}

void PhysicsWorld::addBodyForce(Rigidbody& b, vec3 force) {
    auto* rec = static_cast<BodyRec*>(b.physicsHandle);
    if (rec && rec->body) rec->body->applyCentralForce(bt(force));
}

}  // namespace ls
