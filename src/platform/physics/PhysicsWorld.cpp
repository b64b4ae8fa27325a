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

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/BoxGeometry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace ls {

namespace {

// What a Bullet collision object stands for (its user index).
constexpr int kColliderProxy = 1;
constexpr int kBodyProxy = 2;
// The same on the broadphase proxies (their filter group), so hot loops over the pair cache
// can tell the kinds apart without touching the collision objects.
constexpr int kColliderGroup = 1 << 6;
constexpr int kBodyGroup = 1 << 7;

// A trigger overlap begins when the boxes interpenetrate and ends once they are this far apart
// (metres), so a box resting exactly on a face does not flicker.
constexpr float kTriggerKeep = 0.001f;
// Solid boxes count as touching within a small gap: Bullet's solver leaves a resting body a
// hair above or inside what it rests on. The wider keep distance stops a bouncing contact
// from beginning anew every step.
constexpr float kSolidTouch = 0.01f;
constexpr float kSolidKeep = 0.05f;
// Rays and sweeps longer than this are cut (metres); the broadphase needs an end point.
constexpr float kMaxQueryLength = 1.0e5f;
// How far a moving box's broadphase leaf reaches ahead, in half-extents of the box.
constexpr float kPrediction = 1.0f;
// The box Bullet's broadphase knows for a collider is its exact box grown by this much (metres)
// on every side; Bullet hears of a move only once the exact box leaves it. Traffic moved once a
// frame then crosses several frames' worth of steps before it must be re-inserted, and the exact
// tests over the pair cache decide every contact, so a wider box never changes what is told.
constexpr float kBroadphasePad = 1.0f;

btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }
vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(quat q) { return {q.x, q.y, q.z, q.w}; }
quat gl(const btQuaternion& b) {
    quat q;
    q.x = b.x();
    q.y = b.y();
    q.z = b.z();
    q.w = b.w();
    return q;
}

// Bullet's tree broadphase, taking a collider's padded box from the start: Bullet would give a
// new proxy its exact box, and the padded one told straight after would move the new leaf
// through the tree a second time.
struct PaddedBroadphase : btDbvtBroadphase {
    const btVector3* nextMin = nullptr;
    const btVector3* nextMax = nullptr;
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* user,
                                   int group, int mask, btDispatcher* dispatcher) override {
        if (nextMin)
            return btDbvtBroadphase::createProxy(*nextMin, *nextMax, shapeType, user, group, mask, dispatcher);
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, user, group, mask, dispatcher);
    }
};

// Bullet's dynamics world with its per-step walks over every object cut to the objects they can
// concern. Every collider here is a static object that never wakes (nothing activates a static
// object) and every rigid body is dynamic, never kinematic: the bounds to refresh are the awake
// bodies', the islands are made of the bodies, each taken in the order Bullet's own walks meet
// them (their index in the world), and there is no kinematic state to save.
// With `stock` set, Bullet's own walks run instead: the suite steps one scene both ways and
// expects the same outcome.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    btAlignedObjectArray<btCollisionObject*> awake;
    bool stock = false;

    // Sorts a few bodies by their index in the world (an insertion sort: the list is short and
    // nearly always in order already).
    static void inWorldOrder(btAlignedObjectArray<btCollisionObject*>& objects) {
        for (int k = 1; k < objects.size(); ++k)
            for (int j = k; j > 0 && objects[j - 1]->getWorldArrayIndex() > objects[j]->getWorldArrayIndex(); --j)
                objects.swap(j - 1, j);
    }

    void updateAabbs() override {
        if (m_forceUpdateAllAabbs || stock) {
            btDiscreteDynamicsWorld::updateAabbs();
            return;
        }
        awake.resize(0);
        for (int k = 0; k < m_nonStaticRigidBodies.size(); ++k)
            if (m_nonStaticRigidBodies[k]->isActive()) awake.push_back(m_nonStaticRigidBodies[k]);
        // In the world's order, as Bullet's walk over all objects does it.
        inWorldOrder(awake);
        for (int k = 0; k < awake.size(); ++k) updateSingleAabb(awake[k]);
    }

    void saveKinematicState(btScalar dt) override {
        if (stock) btDiscreteDynamicsWorld::saveKinematicState(dt);
    }

    // The islands, as Bullet's island manager works them out, over the bodies alone: a static
    // object takes no part but to be marked as in no island (done once, when it is added).
    btAlignedObjectArray<btCollisionObject*> bodies;
    void calculateSimulationIslands() override {
        if (stock) {
            btDiscreteDynamicsWorld::calculateSimulationIslands();
            return;
        }
        bodies.resize(0);
        for (int k = 0; k < m_nonStaticRigidBodies.size(); ++k) bodies.push_back(m_nonStaticRigidBodies[k]);
        inWorldOrder(bodies);
        btSimulationIslandManager& islands = *getSimulationIslandManager();
        int index = 0;
        for (int k = 0; k < bodies.size(); ++k) {
            btCollisionObject* o = bodies[k];
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(btScalar(1.));
        }
        islands.initUnionFind(index);
        islands.findUnions(getDispatcher(), this);
        for (int k = 0; k < m_predictiveManifolds.size(); ++k) {
            const btCollisionObject* a = m_predictiveManifolds[k]->getBody0();
            const btCollisionObject* b = m_predictiveManifolds[k]->getBody1();
            if (a && !a->isStaticOrKinematicObject() && b && !b->isStaticOrKinematicObject())
                islands.getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
        }
        for (int k = 0; k < m_constraints.size(); ++k) {
            btTypedConstraint* c = m_constraints[k];
            if (!c->isEnabled()) continue;
            const btRigidBody* a = &c->getRigidBodyA();
            const btRigidBody* b = &c->getRigidBodyB();
            if (!a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject())
                islands.getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
        }
        index = 0;
        for (int k = 0; k < bodies.size(); ++k) {
            btCollisionObject* o = bodies[k];
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(islands.getUnionFind().find(index));
                islands.getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }
};

}  // namespace

struct BodyRec;

// Laid out in the order a moved collider's check reads it, Bullet's object last.
struct ColliderRec {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    BodyRec* body = nullptr;
    Object* parent = nullptr;  // to notice the collider being moved under another body
    std::uint32_t id = 0;
    bool trigger = false;
    bool padded = false;
    bool pending = false;  // added, not yet in the broadphase (see Impl::pending)
    // The pose and box as the last check found them. The exact box and Bullet's side are
    // worked out from these only when something needs them (`stale` until then): most
    // colliders that move never meet anything, and a coarse bound keeps the broadphase right.
    bool stale = false;
    bool resized = false;  // the size changed since the shape was made
    vec3 size{0}, center{0};
    // The box the broadphase was last given; `padded` false until the first.
    btVector3 padMin{0, 0, 0}, padMax{0, 0, 0};
    glm::mat4 toWorld{1};
    size_t index = 0;  // in Impl::colliders
    size_t pendingIndex = 0;
    OrientedBox world;
    vec3 shapeHalf{-1};
    std::unique_ptr<btBoxShape> shape;
    btCollisionObject object;

    // Marked for destruction: takes no further part. Read where it matters rather than copied
    // for every collider every step; nothing of the game's runs between a step's check and its
    // uses, so it reads the same.
    bool gone() const { return collider->destroyed(); }
    int layer() const { return collider->object().layer(); }

    /// Brings the exact box, Bullet's shape and Bullet's pose up to the last check.
    void refresh();
};

// What the per-step check reads, kept together: one line here, and on the game's side only
// the collider's own fields and its transform's version.
struct alignas(64) ColliderPoll {
    Collider* collider = nullptr;
    ColliderRec* rec = nullptr;
    Transform* transform = nullptr;
    std::uint64_t version = ~0ull;
    vec3 size{0}, center{0};
    bool box = false;  // every collider class so far is a box
    bool trigger = false;
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;
    std::vector<ColliderRec*> colliders;
    // Bullet's side, only while dynamic.
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btBoxShape>> childShapes;
    std::vector<ColliderRec*> childOf;  // the collider of each compound child
    bool shapeDirty = true;
    std::uint64_t version = ~0ull;  // transform version Bullet last agreed with
    float mass = -1, drag = -1, angularDrag = -1;
    std::uint32_t constraints = ~0u;
    bool dynamic() const { return body != nullptr; }
};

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

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    PaddedBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    // The records, owned here; colliders and bodies point at theirs through physicsHandle.
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<ColliderPoll> polls;  // polls[k] is colliders[k]'s
    std::vector<std::unique_ptr<BodyRec>> bodies;
    // New colliders wait here for the broadphase until something needs it (a step or a query):
    // a prefab's colliders then go in together, at their final poses, and a collider that comes
    // and goes between two steps never reaches it.
    std::vector<ColliderRec*> pending;
    std::uint32_t nextId = 1;
    vec3 gravity{0, -9.81f, 0};
    std::array<std::uint32_t, 32> layerMask;
    std::array<std::string, 32> layerNames;

    struct Contact {
        ColliderRec* a;
        ColliderRec* b;
        bool trigger;
        std::uint32_t stamp;
    };
    std::unordered_map<std::uint64_t, Contact> contacts;
    std::uint32_t stamp = 0;

    enum class EventKind { TriggerEnter, TriggerExit, Collision };
    struct Event {
        EventKind kind;
        Collider* a;
        Collider* b;
        Object* bodyA;  // the body's object when it is not the collider's own
        Object* bodyB;
        vec3 point{0}, normal{0};  // normal from b towards a
    };
    std::vector<Event> events;
    std::vector<Event> begun;  // this step's beginnings, told after its ends
    bool delivering = false;

    explicit Impl(World& w) : world(w) {
        layerMask.fill(~0u);
        for (const BuiltinLayer& l : kBuiltinLayers) layerNames[size_t(l.index)] = l.name;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
        dispatcher.setNearCallback(&Impl::nearCallback);
        dynamics.setGravity(bt(gravity));
        // Colliders are moved by us and their boxes updated when they move; Bullet need only
        // refresh the bounds of the bodies it integrates.
        dynamics.setForceUpdateAllAabbs(false);
        // Traffic moves a fraction of its length each step: leaves stretched ahead in the
        // direction of motion are re-inserted only every few steps.
        broadphase.m_prediction = kPrediction;
    }

    ~Impl() override {
        for (auto& b : bodies) {
            destroyBullet(*b);
            b->rb->physicsHandle = nullptr;
        }
        bodies.clear();
        for (auto& c : colliders) {
            if (c->object.getBroadphaseHandle()) dynamics.removeCollisionObject(&c->object);
            c->collider->physicsHandle = nullptr;
        }
        colliders.clear();
    }

    bool collide(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return (layerMask[size_t(a)] >> b) & 1u;
    }

    static ColliderRec* colliderOf(const btCollisionObject* o) {
        return o->getUserIndex() == kColliderProxy ? static_cast<ColliderRec*>(o->getUserPointer()) : nullptr;
    }
    static BodyRec* bodyOf(const btCollisionObject* o) {
        return o->getUserIndex() == kBodyProxy ? static_cast<BodyRec*>(o->getUserPointer()) : nullptr;
    }

    // Broadphase filter: pairs that can never matter stay out of the pair cache. Attachments
    // change rarely; when they do the collider's proxy is re-inserted so this runs again.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        ColliderRec* c0 = colliderOf(o0);
        ColliderRec* c1 = colliderOf(o1);
        if (c0 && c1) return (c0->body || c1->body) && c0->body != c1->body;
        if (!c0 && !c1) return true;  // two dynamic bodies
        BodyRec* body = c0 ? bodyOf(o1) : bodyOf(o0);
        ColliderRec* col = c0 ? c0 : c1;
        return col->body != body;
    }

    // Bullet's own narrow phase runs only where a dynamic body can be pushed: its compound
    // against solid colliders of static and kinematic owners, or against another dynamic body.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        // Two colliders: never Bullet's business (and so never given an algorithm).
        if (!((pair.m_pProxy0->m_collisionFilterGroup | pair.m_pProxy1->m_collisionFilterGroup) & kBodyGroup)) return;
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        ColliderRec* c0 = colliderOf(o0);
        ColliderRec* c1 = colliderOf(o1);
        bool wanted = false;
        if (!c0 && !c1) {
            BodyRec* a = bodyOf(o0);
            BodyRec* b = bodyOf(o1);
            wanted = a->rb->object().world().physics().impl().collide(a->rb->object().layer(), b->rb->object().layer());
        } else if (!c0 || !c1) {
            BodyRec* body = c0 ? bodyOf(o1) : bodyOf(o0);
            ColliderRec* col = c0 ? c0 : c1;
            wanted = !col->trigger && !col->gone() && !(col->body && col->body->dynamic()) &&
                     body->rb->object().world().physics().impl().collide(body->rb->object().layer(), col->layer());
            if (wanted) col->refresh();
        }
        if (wanted) {
            btCollisionDispatcher::defaultNearCallback(pair, d, info);
        } else if (pair.m_algorithm) {
            // A pair that stopped mattering must not leave a stale manifold for the solver.
            pair.m_algorithm->~btCollisionAlgorithm();
            d.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
    }

    // --- bodies and attachments ------------------------------------------------------------

    BodyRec* findBody(Collider& c) const {
        if (bodies.empty()) return nullptr;
        const TypeInfo& bodyType = Rigidbody::staticType();
        for (Object* o = &c.object(); o; o = o->parent())
            for (auto& comp : o->components())
                if (comp->type().isA(bodyType))
                    if (auto* rb = static_cast<Rigidbody*>(comp.get()); rb->physicsHandle)
                        return static_cast<BodyRec*>(rb->physicsHandle);
        return nullptr;
    }

    void insertPending() {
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

    void insert(ColliderRec& c) {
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
    static void exactBox(const ColliderRec& c, btVector3& mn, btVector3& mx) {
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
    static bool surelyWithinPad(const ColliderRec& c) {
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
    void updateBroadphase(ColliderRec& c) {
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

    void reinsert(ColliderRec& c) {
        if (c.pending) return;  // decided when it goes in
        dynamics.removeCollisionObject(&c.object);
        insert(c);
    }

    void attach(ColliderRec& c, BodyRec* body) {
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
    void reattachBelow(Object& o) {
        for (auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->physicsHandle) {
                auto* rec = static_cast<ColliderRec*>(c->physicsHandle);
                attach(*rec, findBody(*c));
            }
        for (Object* ch : o.children()) reattachBelow(*ch);
    }

    static bool wantsDynamic(const Rigidbody& rb) {
        return !rb.isKinematic && (rb.constraints & FreezeAll) != FreezeAll;
    }

    btTransform poseOf(const Transform& t) const { return btTransform(bt(t.rotation()), bt(t.position())); }

    void createBullet(BodyRec& b) {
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

    void destroyBullet(BodyRec& b) {
        if (!b.body) return;
        dynamics.removeRigidBody(b.body.get());
        b.body.reset();
        b.compound.reset();
        b.childShapes.clear();
        b.childOf.clear();
        for (ColliderRec* c : b.colliders) reinsert(*c);
    }

    void rebuildCompound(BodyRec& b) {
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

    void updateCompoundPoses(BodyRec& b) {
        btTransform inv = b.body->getWorldTransform().inverse();
        for (size_t k = 0; k < b.childOf.size(); ++k)
            b.compound->updateChildTransform(int(k), inv * b.childOf[k]->object.getWorldTransform(), false);
        b.compound->recalculateLocalAabb();
    }

    static btVector3 linearFactor(std::uint32_t c) {
        return {c & FreezePositionX ? 0.f : 1.f, c & FreezePositionY ? 0.f : 1.f, c & FreezePositionZ ? 0.f : 1.f};
    }
    static btVector3 angularFactor(std::uint32_t c) {
        return {c & FreezeRotationX ? 0.f : 1.f, c & FreezeRotationY ? 0.f : 1.f, c & FreezeRotationZ ? 0.f : 1.f};
    }
    // Drag is a rate per second (v' = -drag·v); Bullet damps by a fraction per second.
    static float damping(float drag) { return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f; }

    void syncBody(BodyRec& b) {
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

    void pushVelocity(BodyRec& b) {
        if (!b.body) return;
        b.body->setLinearVelocity(bt(b.rb->velocity_) * linearFactor(b.rb->constraints));
        b.body->setAngularVelocity(bt(b.rb->angularVelocity_) * angularFactor(b.rb->constraints));
    }

    // --- colliders ------------------------------------------------------------------------

    /// Whether anything the game may change on a collider differs from the last look. Small
    /// enough to inline, so the loads of many colliders are in flight at once.
    static bool unchanged(const ColliderPoll& p, std::uint64_t version) {
        if (p.collider->isTrigger != p.trigger || version != p.version) return false;
        if (!p.box) return p.size == vec3(1) && p.center == vec3(0);
        const auto* box = static_cast<const BoxCollider*>(p.collider);
        return box->size == p.size && box->center == p.center;
    }

    void check(ColliderPoll& p) {
        const std::uint64_t version = p.transform->version();
        if (!unchanged(p, version)) changed(p, version);
    }

    /// Takes in what changed on a collider: its trigger flag, and a new pose or box.
    [[gnu::noinline]] void changed(ColliderPoll& p, std::uint64_t version) {
        ColliderRec& c = *p.rec;
        if (p.collider->isTrigger != p.trigger) {
            p.trigger = c.trigger = p.collider->isTrigger;
            int flags = c.object.getCollisionFlags();
            c.object.setCollisionFlags(c.trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                                 : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
            if (c.body) c.body->shapeDirty = true;
        }
        vec3 size{1}, center{0};
        if (p.box) {
            const auto* box = static_cast<const BoxCollider*>(p.collider);
            size = box->size;
            center = box->center;
        }
        if (version == p.version && size == p.size && center == p.center) return;
        bool resized = size != p.size;
        p.size = size;
        p.center = center;
        p.version = version;
        if (Object* o = c.collider->object().parent(); o != c.parent) {
            c.parent = o;
            // Re-inserted with the box it had before this look.
            if (c.object.getBroadphaseHandle() || c.pending) attach(c, findBody(*c.collider));
        }
        c.toWorld = p.transform->localToWorld();
        c.size = size;
        c.center = center;
        c.resized = c.resized || resized;
        c.stale = true;
        updateBroadphase(c);
    }

    void syncCollider(ColliderRec& c) { check(polls[c.index]); }

    void syncColliders() {
        for (ColliderPoll& p : polls) check(p);
    }

    void syncIn() {
        syncColliders();
        insertPending();
        for (auto& b : bodies) syncBody(*b);
    }

    void writeBack() {
        for (auto& b : bodies) {
            if (!b->body) continue;
            const btTransform& t = b->body->getWorldTransform();
            b->transform->setPositionAndRotation(gl(t.getOrigin()), gl(t.getRotation()));
            b->version = b->transform->version();
            b->rb->velocity_ = gl(b->body->getLinearVelocity());
            b->rb->angularVelocity_ = gl(b->body->getAngularVelocity());
            for (size_t k = 0; k < b->colliders.size(); ++k) syncCollider(*b->colliders[k]);
        }
    }

    // --- notifications --------------------------------------------------------------------

    static std::uint64_t key(const ColliderRec& a, const ColliderRec& b) {
        std::uint32_t lo = std::min(a.id, b.id), hi = std::max(a.id, b.id);
        return (std::uint64_t(lo) << 32) | hi;
    }

    static Object* bodyObject(const ColliderRec& c) {
        if (!c.body) return nullptr;
        Object* o = &c.body->rb->object();
        return o == &c.collider->object() ? nullptr : o;
    }

    Event makeEvent(EventKind k, const ColliderRec& a, const ColliderRec& b) {
        return Event{k, a.collider, b.collider, bodyObject(a), bodyObject(b)};
    }

    void detect() {
        ++stamp;
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        begun.clear();
        for (int k = 0; k < pairs.size(); ++k) {
            if ((pairs[k].m_pProxy0->m_collisionFilterGroup | pairs[k].m_pProxy1->m_collisionFilterGroup) & kBodyGroup) continue;
            ColliderRec* a = colliderOf(static_cast<btCollisionObject*>(pairs[k].m_pProxy0->m_clientObject));
            ColliderRec* b = colliderOf(static_cast<btCollisionObject*>(pairs[k].m_pProxy1->m_clientObject));
            if (!a || !b || a->gone() || b->gone()) continue;
            if ((!a->body && !b->body) || a->body == b->body || !collide(a->layer(), b->layer())) continue;
            a->refresh();
            b->refresh();
            const OrientedBox& wa = a->world;
            const OrientedBox& wb = b->world;
            if (glm::any(glm::greaterThan(wa.aabbMin, wb.aabbMax + kSolidKeep)) ||
                glm::any(glm::greaterThan(wb.aabbMin, wa.aabbMax + kSolidKeep)))
                continue;
            bool trigger = a->trigger || b->trigger;
            std::uint64_t id = key(*a, *b);
            auto found = contacts.find(id);
            bool known = found != contacts.end() && found->second.trigger == trigger;
            float limit = trigger ? (known ? kTriggerKeep : 0.0f) : (known ? kSolidKeep : kSolidTouch);
            vec3 normal{0};
            float sep = boxSeparation(wa, wb, normal, limit);
            if (trigger ? sep >= limit : sep > limit) continue;
            if (known) {
                found->second.stamp = stamp;
                continue;
            }
            if (found != contacts.end()) {
                // Became (or stopped being) a trigger while touching: the old contact ends.
                if (found->second.trigger) events.push_back(makeEvent(EventKind::TriggerExit, *found->second.a, *found->second.b));
                contacts.erase(found);
            }
            contacts.emplace(id, Contact{a, b, trigger, stamp});
            Event e = makeEvent(trigger ? EventKind::TriggerEnter : EventKind::Collision, *a, *b);
            if (!trigger) {
                e.point = 0.5f * (closestPointOnBox(wa, wb.pos) + closestPointOnBox(wb, wa.pos));
                e.normal = normal;
            }
            begun.push_back(e);
        }
        for (auto it = contacts.begin(); it != contacts.end();) {
            if (it->second.stamp == stamp) {
                ++it;
                continue;
            }
            if (it->second.trigger) events.push_back(makeEvent(EventKind::TriggerExit, *it->second.a, *it->second.b));
            it = contacts.erase(it);
        }
        events.insert(events.end(), begun.begin(), begun.end());
    }

    void tell(Object* target, Collider& other, const Event& e, bool sideA) {
        if (!target) return;
        switch (e.kind) {
        case EventKind::TriggerEnter:
            world.forEachBehaviour(*target, [&](Behaviour& b) { b.onTriggerEnter(other); });
            break;
        case EventKind::TriggerExit:
            world.forEachBehaviour(*target, [&](Behaviour& b) { b.onTriggerExit(other); });
            break;
        case EventKind::Collision: {
            Collision c{&other, &other.object(), other.object().tag(), e.point, sideA ? e.normal : -e.normal};
            world.forEachBehaviour(*target, [&](Behaviour& b) { b.onCollisionEnter(c); });
            break;
        }
        }
    }

    /// Hands out the queued notifications. Handlers may disable colliders, which queues more;
    /// nothing is freed before the end of the frame, so the pointers held here stay good.
    void deliver() {
        if (delivering) return;
        delivering = true;
        for (size_t k = 0; k < events.size(); ++k) {
            Event e = events[k];
            tell(&e.a->object(), *e.b, e, true);
            tell(e.bodyA, *e.b, e, true);
            tell(&e.b->object(), *e.a, e, false);
            tell(e.bodyB, *e.a, e, false);
        }
        events.clear();
        delivering = false;
    }

    /// Ends every overlap of a collider that leaves the world.
    void endContacts(ColliderRec& c) {
        for (auto it = contacts.begin(); it != contacts.end();) {
            if (it->second.a != &c && it->second.b != &c) {
                ++it;
                continue;
            }
            if (it->second.trigger) events.push_back(makeEvent(EventKind::TriggerExit, *it->second.a, *it->second.b));
            it = contacts.erase(it);
        }
    }

    // --- queries --------------------------------------------------------------------------

    struct RayCandidates : btBroadphaseRayCallback {
        std::vector<ColliderRec*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            if (ColliderRec* c = colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject))) found.push_back(c);
            return true;
        }
    };

    /// `syncAll`: bring every collider up to date first (boxes may have moved since the step).
    /// Without it only the broadphase's candidates are refreshed: right for particle sweeps,
    /// which run straight after the step, many at a time.
    std::optional<RaycastHit> cast(vec3 origin, vec3 dir, float maxDistance, std::uint32_t mask, bool triggers,
                                   bool syncAll) {
        float len = glm::length(dir);
        if (!(len > 0) || !(maxDistance >= 0)) return std::nullopt;
        dir /= len;
        maxDistance = std::min(maxDistance, kMaxQueryLength);
        if (syncAll) syncColliders();
        insertPending();
        // The broadphase excludes a box that begins exactly at the end; the exact test decides.
        float reach = maxDistance * (1 + 1e-5f) + 0.01f;
        vec3 to = origin + dir * reach;
        RayCandidates cb;
        for (int i = 0; i < 3; ++i) {
            cb.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
        }
        cb.m_lambda_max = reach;
        broadphase.rayTest(bt(origin), bt(to), cb);
        std::optional<RaycastHit> best;
        for (ColliderRec* c : cb.found) {
            if (!syncAll) syncCollider(*c);
            if (c->gone() || (c->trigger && !triggers)) continue;
            if (int layer = c->layer(); layer >= 0 && layer < 32 && !((mask >> layer) & 1u)) continue;
            c->refresh();
            float t;
            vec3 n;
            if (!rayEntersBox(c->world, origin, dir, maxDistance, t, n)) continue;
            if (best && t >= best->distance) continue;
            best = RaycastHit{c->collider, &c->collider->object(), origin + dir * t, n, t};
        }
        return best;
    }
};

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
