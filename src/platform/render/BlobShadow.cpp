#include "platform/render/BlobShadow.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ls {

LS_REGISTER_COMPONENT(BlobShadow, Component)
void BlobShadow::reflect(TypeBuilder<BlobShadow>& t) {
    t.field("size", &BlobShadow::size)
        .field("strength", &BlobShadow::strength)
        .field("fadeHeight", &BlobShadow::fadeHeight)
        .field("ground", &BlobShadow::ground);
}
void BlobShadow::onEnable() { world().graphics().add(*this); }
void BlobShadow::onDisable() { world().graphics().remove(*this); }

namespace {

// The extent of the object's renderers across its own x and z axes, and their top above its origin.
vec3 footprint(const Object& root) {
    const Transform& t = root.transform();
    const vec3 c = t.position(), ax = t.right(), az = t.forward();
    float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float hi[2] = {-lo[0], -lo[1]};
    float top = 0;
    bool any = false;
    for (const Renderer* r : root.getComponentsInChildren<Renderer>()) {
        if (!r->enabled()) continue;
        vec3 mn, mx;
        r->worldBounds(mn, mx);
        for (int k = 0; k < 8; ++k) {
            vec3 p{k & 1 ? mx.x : mn.x, k & 2 ? mx.y : mn.y, k & 4 ? mx.z : mn.z};
            float u = glm::dot(p - c, ax), w = glm::dot(p - c, az);
            lo[0] = std::min(lo[0], u), hi[0] = std::max(hi[0], u);
            lo[1] = std::min(lo[1], w), hi[1] = std::max(hi[1], w);
            top = std::max(top, p.y - c.y);
        }
        any = true;
    }
    if (!any) return vec3(0);
    return {hi[0] - lo[0], hi[1] - lo[1], top};
}

}  // namespace

bool BlobShadow::place(vec3 sun, vec3& centre, vec3& halfX, vec3& halfZ, float& alpha) {
    Object& o = object();
    const Transform& t = o.transform();
    vec2 s = size;
    if (s.x <= 0 || s.y <= 0) {
        if (!measuredOnce_) {
            const vec3 f = footprint(o);
            measured_ = {f.x * 1.5f, f.y * 1.25f};
            top_ = f.z;
            measuredOnce_ = true;
        }
        s = measured_;
    }
    if (s.x <= 0 || s.y <= 0) return false;
    const vec3 at = t.position();
    const float height = at.y - ground;
    if (height < -0.5f) return false;  // sunk below the ground (fallen off it)
    const float fade = fadeHeight > 0 ? std::clamp(1.0f - height / fadeHeight, 0.0f, 1.0f) : 1.0f;
    alpha = std::clamp(strength, 0.0f, 1.0f) * fade;
    if (alpha <= 0.01f) return false;
    // Flat on the ground, turned with the object's heading; a little wider the higher it is.
    vec3 fx = t.right(), fz = t.forward();
    fx.y = fz.y = 0;
    if (glm::length(fx) < 1e-3f) fx = glm::normalize(glm::cross(fz, vec3(0, 1, 0)));
    if (glm::length(fz) < 1e-3f) fz = glm::normalize(glm::cross(vec3(0, 1, 0), fx));
    const float grow = 1.0f + 0.5f * (1.0f - fade);
    halfX = glm::normalize(fx) * (s.x * 0.5f * grow);
    halfZ = glm::normalize(fz) * (s.y * 0.5f * grow);
    // Pushed away from the sun by a third of the object's height, as a low sun throws it.
    vec3 away{0};
    if (sun.y < -0.2f) away = vec3(sun.x, 0, sun.z) * (std::min(top_, 6.0f) * 0.3f / -sun.y);
    if (glm::length(away) > 3.0f) away = glm::normalize(away) * 3.0f;
    centre = vec3(at.x, ground + 0.02f, at.z) + away;
    return true;
}

}  // namespace ls
