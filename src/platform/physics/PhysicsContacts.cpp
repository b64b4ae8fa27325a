// The physics world's contacts: which pairs reach the pair cache and Bullet's narrow phase, our
// own box tests over the cache after each step, and the notifications they queue.
#include "platform/World.h"
#include "platform/physics/PhysicsImpl.h"

#include <algorithm>

namespace ls {

    // Broadphase filter: pairs that can never matter stay out of the pair cache. Attachments
    // change rarely; when they do the collider's proxy is re-inserted so this runs again.
bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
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
void PhysicsWorld::Impl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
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

std::uint64_t PhysicsWorld::Impl::key(const ColliderRec& a, const ColliderRec& b) {
    std::uint32_t lo = std::min(a.id, b.id), hi = std::max(a.id, b.id);
    return (std::uint64_t(lo) << 32) | hi;
}

Object* PhysicsWorld::Impl::bodyObject(const ColliderRec& c) {
    if (!c.body) return nullptr;
    Object* o = &c.body->rb->object();
    return o == &c.collider->object() ? nullptr : o;
}

PhysicsWorld::Impl::Event PhysicsWorld::Impl::makeEvent(EventKind k, const ColliderRec& a, const ColliderRec& b) {
    return Event{k, a.collider, b.collider, bodyObject(a), bodyObject(b)};
}

void PhysicsWorld::Impl::detect() {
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
    ending.clear();
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->second.stamp == stamp) {
            ++it;
            continue;
        }
        if (it->second.trigger) ending.emplace_back(it->first, makeEvent(EventKind::TriggerExit, *it->second.a, *it->second.b));
        it = contacts.erase(it);
    }
    queueEnding();
    events.insert(events.end(), begun.begin(), begun.end());
}

// Trigger exits go out in the order of their pairs' keys: the map's own order is each standard
// library's choice, and a replay made with one library must hear its exits in the same order
// with another.
void PhysicsWorld::Impl::queueEnding() {
    std::sort(ending.begin(), ending.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& e : ending) events.push_back(e.second);
}

void PhysicsWorld::Impl::tell(Object* target, Collider& other, const Event& e, bool sideA) {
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
void PhysicsWorld::Impl::deliver() {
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
void PhysicsWorld::Impl::endContacts(ColliderRec& c) {
    ending.clear();
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->second.a != &c && it->second.b != &c) {
            ++it;
            continue;
        }
        if (it->second.trigger) ending.emplace_back(it->first, makeEvent(EventKind::TriggerExit, *it->second.a, *it->second.b));
        it = contacts.erase(it);
    }
    queueEnding();
}

}  // namespace ls
