// The physics world's rays and sweeps: the broadphase's candidates along the ray, each tested
// exactly against its box.
#include "platform/physics/PhysicsImpl.h"

#include <algorithm>

namespace ls {

namespace {

struct RayCandidates : btBroadphaseRayCallback {
    std::vector<ColliderRec*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        if (ColliderRec* c = PhysicsWorld::Impl::colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject))) found.push_back(c);
        return true;
    }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Impl::cast(vec3 origin, vec3 dir, float maxDistance, std::uint32_t mask,
                                                     bool triggers, bool syncAll) {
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

}  // namespace ls
