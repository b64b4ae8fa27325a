// The physics world's bodies and attachments: which body a collider moves with, Bullet's rigid
// bodies and their compound shapes, and the padded boxes the broadphase is told.
#include "platform/physics/PhysicsImpl.h"

#include <algorithm>
#include <limits>

namespace ls {

void ColliderRec::refresh() {
    if (!stale) return;
    stale = false;
    world = orientedBox(toWorld, size, center);
    const OrientedBox& w = world;
    // Bullet boxes need some thickness; a flat button still gets one.
    vec3 half = glm::max(w.half, vec3(1e-3f));
    if (resized || !shape || half != shapeHalf) {
        auto made = std::make_unique<btBoxShape>(bt(half));
        object.setCollisionShape(made.get());
        shape = std::move(made);
        shapeHalf = half;
        if (body) body->shapeDirty = true;
    }
    resized = false;
    btMatrix3x3 basis(w.axis[0].x, w.axis[1].x, w.axis[2].x, w.axis[0].y, w.axis[1].y, w.axis[2].y, w.axis[0].z,
                      w.axis[1].z, w.axis[2].z);
    object.setWorldTransform(btTransform(basis, bt(w.pos)));
}

BodyRec* PhysicsWorld::Impl::findBody(Collider& c) const {
    if (bodies.empty()) return nullptr;
    const TypeInfo& bodyType = Rigidbody::staticType();
    for (Object* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (comp->type().isA(bodyType))
                if (auto* rb = static_cast<Rigidbody*>(comp.get()); rb->physicsHandle)
                    return static_cast<BodyRec*>(rb->physicsHandle);
    return nullptr;
}

void PhysicsWorld::Impl::insertPending() {
    int inserted = 0;
    for (ColliderRec* c : pending) {
        if (!c) continue;  // removed before it went in
        c->pending = false;
        if (!c->object.getBroadphaseHandle()) {
            insert(*c);
            ++inserted;
        }
    }
    pending.clear();
    // Leaves inserted one after another with no step between skew the tree (each goes
    // down beside the last); a pass per leaf puts it back in shape.
    if (inserted > 1) broadphase.m_sets[0].optimizeIncremental(inserted);
}

void PhysicsWorld::Impl::insert(ColliderRec& c) {
    // The new proxy gets the padded box at once.
    c.refresh();
    btVector3 mn, mx;
    exactBox(c, mn, mx);
    const btVector3 pad(kBroadphasePad, kBroadphasePad, kBroadphasePad);
    c.padMin = mn - pad;
    c.padMax = mx + pad;
    c.padded = true;
    broadphase.nextMin = &c.padMin;
    broadphase.nextMax = &c.padMax;
    dynamics.addCollisionObject(&c.object, kColliderGroup, btBroadphaseProxy::AllFilter);
    broadphase.nextMin = broadphase.nextMax = nullptr;
}

    /// A collider's exact box with Bullet's contact threshold, as Bullet would compute it.
void PhysicsWorld::Impl::exactBox(const ColliderRec& c, btVector3& mn, btVector3& mx) {
    c.object.getCollisionShape()->getAabb(c.object.getWorldTransform(), mn, mx);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    mn -= threshold;
    mx += threshold;
}

    /// Whether a collider's exact box (with the contact threshold) surely lies within the padded
    /// box last told, judged from its pose alone and without a square root. Bullet's box reaches
    /// along each world axis the sum of its turned half extents, at most its collision margin on
    /// a thinner side; for a pose whose columns are square to each other that sum is the columns'
    /// (absolute) components times half the size. The exact box squares up a skewed pose's
    /// columns, which turns its axes by at most a few times the skew: widened by that, and well
    /// past float rounding. A more skewed pose (a sheared parent) or a degenerate one is left to
    /// the exact test.
bool PhysicsWorld::Impl::surelyWithinPad(const ColliderRec& c) {
    constexpr float kSkew = 1e-3f;
    constexpr float kMargin = 0.05f;  // above Bullet's collision margin
    const glm::mat4& m = c.toWorld;
    const vec3 cols[3] = {vec3(m[0]), vec3(m[1]), vec3(m[2])};
    const vec3 len2{glm::dot(cols[0], cols[0]), glm::dot(cols[1], cols[1]), glm::dot(cols[2], cols[2])};
    // (A column much shorter would leave the exact box's axes to its fallback.)
    if (!(len2.x >= 1e-12f && len2.y >= 1e-12f && len2.z >= 1e-12f)) return false;
    const float d01 = glm::dot(cols[0], cols[1]), d02 = glm::dot(cols[0], cols[2]), d12 = glm::dot(cols[1], cols[2]);
    const float skew2 = kSkew * kSkew;
    if (!(d01 * d01 <= skew2 * len2.x * len2.y && d02 * d02 <= skew2 * len2.x * len2.z &&
          d12 * d12 <= skew2 * len2.y * len2.z))
        return false;
    const vec3 halfSize = glm::abs(c.size) * 0.5f;
    vec3 reach = glm::abs(cols[0]) * halfSize.x + glm::abs(cols[1]) * halfSize.y + glm::abs(cols[2]) * halfSize.z;
    // An upper bound of the half extents (a column's length is at most its components' sum).
    float halves = 0;
    for (int j = 0; j < 3; ++j) {
        const vec3 a = glm::abs(cols[j]);
        halves += halfSize[j] * (a.x + a.y + a.z);
        // A side thinner than the margin reaches as far as the margin along any axis.
        if (!(halfSize[j] * halfSize[j] * len2[j] >= kMargin * kMargin)) reach += kMargin;
    }
    const vec3 pos = vec3(m * vec4(c.center, 1));
    const vec3 far = glm::abs(pos);
    reach += 8 * kSkew * (halves + 3 * kMargin) + 1e-5f * halves + 1e-3f + gContactBreakingThreshold +
             1e-6f * std::max(far.x, std::max(far.y, far.z));
    const vec3 mn = pos - reach, mx = pos + reach;
    return mn.x >= c.padMin.x() && mn.y >= c.padMin.y() && mn.z >= c.padMin.z() && mx.x <= c.padMax.x() &&
           mx.y <= c.padMax.y() && mx.z <= c.padMax.z();
}

    /// Tells the broadphase a collider's padded box when its exact one no longer fits in the
    /// last one told.
void PhysicsWorld::Impl::updateBroadphase(ColliderRec& c) {
    if (c.padded && surelyWithinPad(c)) return;  // (before Bullet's object is touched)
    btBroadphaseProxy* proxy = c.object.getBroadphaseHandle();
    if (!proxy) return;
    c.refresh();
    btVector3 mn, mx;
    exactBox(c, mn, mx);
    if (c.padded && mn.x() >= c.padMin.x() && mn.y() >= c.padMin.y() && mn.z() >= c.padMin.z() &&
        mx.x() <= c.padMax.x() && mx.y() <= c.padMax.y() && mx.z() <= c.padMax.z())
        return;
    const btVector3 pad(kBroadphasePad, kBroadphasePad, kBroadphasePad);
    c.padMin = mn - pad;
    c.padMax = mx + pad;
    c.padded = true;
    broadphase.setAabb(proxy, c.padMin, c.padMax, &dispatcher);
}

void PhysicsWorld::Impl::reinsert(ColliderRec& c) {
    if (c.pending) return;  // decided when it goes in
    dynamics.removeCollisionObject(&c.object);
    insert(c);
}

void PhysicsWorld::Impl::attach(ColliderRec& c, BodyRec* body) {
    if (c.body == body) return;
    if (c.body) {
        std::erase(c.body->colliders, &c);
        c.body->shapeDirty = true;
    }
    c.body = body;
    if (body) {
        body->colliders.push_back(&c);
        body->shapeDirty = true;
    }
    reinsert(c);
}

    /// Re-resolves the colliders on `o` and below it (a body appeared or went there).
void PhysicsWorld::Impl::reattachBelow(Object& o) {
    for (auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->physicsHandle) {
            auto* rec = static_cast<ColliderRec*>(c->physicsHandle);
            attach(*rec, findBody(*c));
        }
    for (Object* ch : o.children()) reattachBelow(*ch);
}

bool PhysicsWorld::Impl::wantsDynamic(const Rigidbody& rb) {
    return !rb.isKinematic && (rb.constraints & FreezeAll) != FreezeAll;
}

void PhysicsWorld::Impl::createBullet(BodyRec& b) {
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(b.rb->mass, 1e-4f), nullptr, b.compound.get());
    info.m_startWorldTransform = poseOf(*b.transform);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyProxy);
    b.body->setUserPointer(&b);
    // The game sets velocities every frame; a sleeping body would ignore them.
    b.body->setActivationState(DISABLE_DEACTIVATION);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    dynamics.addRigidBody(b.body.get(), kBodyGroup, btBroadphaseProxy::AllFilter);
    b.version = b.transform->version();
    b.mass = b.drag = b.angularDrag = -1;
    b.constraints = ~0u;
    b.shapeDirty = true;
    // The colliders' pairs with this body are decided anew.
    for (ColliderRec* c : b.colliders) reinsert(*c);
}

void PhysicsWorld::Impl::destroyBullet(BodyRec& b) {
    if (!b.body) return;
    dynamics.removeRigidBody(b.body.get());
    b.body.reset();
    b.compound.reset();
    b.childShapes.clear();
    b.childOf.clear();
    for (ColliderRec* c : b.colliders) reinsert(*c);
}

void PhysicsWorld::Impl::rebuildCompound(BodyRec& b) {
    auto compound = std::make_unique<btCompoundShape>();
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    b.childOf.clear();
    btTransform inv = b.body->getWorldTransform().inverse();
    for (ColliderRec* c : b.colliders) {
        if (c->trigger || c->gone()) continue;
        auto shape = std::make_unique<btBoxShape>(bt(c->shapeHalf));
        compound->addChildShape(inv * c->object.getWorldTransform(), shape.get());
        shapes.push_back(std::move(shape));
        b.childOf.push_back(c);
    }
    b.body->setCollisionShape(compound.get());
    // Bullet keeps contact caches keyed by the old shape: drop them.
    dynamics.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), &dispatcher);
    b.compound = std::move(compound);
    b.childShapes = std::move(shapes);
    b.shapeDirty = false;
    b.mass = -1;  // inertia follows the shape
}

void PhysicsWorld::Impl::updateCompoundPoses(BodyRec& b) {
    btTransform inv = b.body->getWorldTransform().inverse();
    for (size_t k = 0; k < b.childOf.size(); ++k)
        b.compound->updateChildTransform(int(k), inv * b.childOf[k]->object.getWorldTransform(), false);
    b.compound->recalculateLocalAabb();
}

btVector3 PhysicsWorld::Impl::linearFactor(std::uint32_t c) {
    return {c & FreezePositionX ? 0.f : 1.f, c & FreezePositionY ? 0.f : 1.f, c & FreezePositionZ ? 0.f : 1.f};
}

btVector3 PhysicsWorld::Impl::angularFactor(std::uint32_t c) {
    return {c & FreezeRotationX ? 0.f : 1.f, c & FreezeRotationY ? 0.f : 1.f, c & FreezeRotationZ ? 0.f : 1.f};
}

void PhysicsWorld::Impl::syncBody(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    bool dyn = wantsDynamic(rb);
    if (dyn != b.dynamic()) {
        if (dyn)
            createBullet(b);
        else
            destroyBullet(b);
    }
    if (!dyn) return;
    btRigidBody& body = *b.body;
    if (b.transform->version() != b.version) {
        // Moved by its transform since the last step: the transform wins.
        btTransform pose = poseOf(*b.transform);
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        b.version = b.transform->version();
    }
    // Child colliders may have moved against the body (animated parts): cheap for a few boxes.
    for (ColliderRec* c : b.colliders) c->refresh();
    if (b.shapeDirty)
        rebuildCompound(b);
    else
        updateCompoundPoses(b);
    if (rb.constraints != b.constraints) {
        b.constraints = rb.constraints;
        body.setLinearFactor(linearFactor(rb.constraints));
        body.setAngularFactor(angularFactor(rb.constraints));
        pushVelocity(b);
    }
    if (rb.mass != b.mass) {
        b.mass = rb.mass;
        float m = std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(m, inertia);
        if (inertia.isZero()) inertia = btVector3(m / 6, m / 6, m / 6);  // a unit cube's
        body.setMassProps(m, inertia);
        body.updateInertiaTensor();
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(damping(rb.drag), damping(rb.angularDrag));
    }
    body.setGravity(rb.useGravity ? bt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::pushVelocity(BodyRec& b) {
    if (!b.body) return;
    b.body->setLinearVelocity(bt(b.rb->velocity_) * linearFactor(b.rb->constraints));
    b.body->setAngularVelocity(bt(b.rb->angularVelocity_) * angularFactor(b.rb->constraints));
}

}  // namespace ls
