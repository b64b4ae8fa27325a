// The physics world's inside, shared by its files: the records kept for colliders and bodies,
// the Bullet world they live in, and the state of a step. PhysicsWorld.cpp holds the public
// calls and what a step does; PhysicsBodies.cpp the bodies, attachments and broadphase boxes;
// PhysicsContacts.cpp the pair filter, the box tests and the notifications; PhysicsQueries.cpp
// rays and sweeps. The why of it all is at the top of PhysicsWorld.cpp.
#pragma once

#include "platform/Object.h"
#include "platform/SteadyMath.h"
#include "platform/physics/BoxGeometry.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ls {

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

inline btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }
inline vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(quat q) { return {q.x, q.y, q.z, q.w}; }
inline quat gl(const btQuaternion& b) {
    quat q;
    q.x = b.x();
    q.y = b.y();
    q.z = b.z();
    q.w = b.w();
    return q;
}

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
    std::vector<std::pair<std::uint64_t, Event>> ending;  // trigger exits being put in order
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
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    // Bullet's own narrow phase runs only where a dynamic body can be pushed: its compound
    // against solid colliders of static and kinematic owners, or against another dynamic body.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

    // --- bodies and attachments ------------------------------------------------------------
    BodyRec* findBody(Collider& c) const;
    void insertPending();
    void insert(ColliderRec& c);
    /// A collider's exact box with Bullet's contact threshold, as Bullet would compute it.
    static void exactBox(const ColliderRec& c, btVector3& mn, btVector3& mx);
    /// Whether a collider's exact box (with the contact threshold) surely lies within the padded
    /// box last told, judged from its pose alone and without a square root. Bullet's box reaches
    /// along each world axis the sum of its turned half extents, at most its collision margin on
    /// a thinner side; for a pose whose columns are square to each other that sum is the columns'
    /// (absolute) components times half the size. The exact box squares up a skewed pose's
    /// columns, which turns its axes by at most a few times the skew: widened by that, and well
    /// past float rounding. A more skewed pose (a sheared parent) or a degenerate one is left to
    /// the exact test.
    static bool surelyWithinPad(const ColliderRec& c);
    /// Tells the broadphase a collider's padded box when its exact one no longer fits in the
    /// last one told.
    void updateBroadphase(ColliderRec& c);
    void reinsert(ColliderRec& c);
    void attach(ColliderRec& c, BodyRec* body);
    /// Re-resolves the colliders on `o` and below it (a body appeared or went there).
    void reattachBelow(Object& o);
    static bool wantsDynamic(const Rigidbody& rb);
    void createBullet(BodyRec& b);
    void destroyBullet(BodyRec& b);
    void rebuildCompound(BodyRec& b);
    void updateCompoundPoses(BodyRec& b);
    static btVector3 linearFactor(std::uint32_t c);
    static btVector3 angularFactor(std::uint32_t c);
    void syncBody(BodyRec& b);
    void pushVelocity(BodyRec& b);

    btTransform poseOf(const Transform& t) const { return btTransform(bt(t.rotation()), bt(t.position())); }

    // Drag is a rate per second (v' = -drag·v); Bullet damps by a fraction per second.
    static float damping(float drag) { return drag > 0 ? 1.0f - steady::exp(-drag) : 0.0f; }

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

    // --- notifications --------------------------------------------------------------------
    static std::uint64_t key(const ColliderRec& a, const ColliderRec& b);
    static Object* bodyObject(const ColliderRec& c);
    Event makeEvent(EventKind k, const ColliderRec& a, const ColliderRec& b);
    void detect();
    void tell(Object* target, Collider& other, const Event& e, bool sideA);
    /// Hands out the queued notifications. Handlers may disable colliders, which queues more;
    /// nothing is freed before the end of the frame, so the pointers held here stay good.
    void deliver();
    /// Ends every overlap of a collider that leaves the world.
    void endContacts(ColliderRec& c);
    void queueEnding();

    // --- queries --------------------------------------------------------------------------

    /// The nearest collider along a ray. `syncAll`: bring every collider up to date first (boxes
    /// may have moved since the step). Without it only the broadphase's candidates are refreshed:
    /// right for particle sweeps, which run straight after the step, many at a time.
    std::optional<RaycastHit> cast(vec3 origin, vec3 dir, float maxDistance, std::uint32_t mask, bool triggers,
                                   bool syncAll);
};

}  // namespace ls
