/*
 * Builds boxes with perpendicular unit axes from a transform, then measures gaps, nearest points
 * and ray hits by projecting onto those axes. The three queries rely on the unit length that
 * orientedBox establishes, since only then is a dot product with an axis a distance. Nothing is
 * stored between calls.
 */
#include "platform/physics/BoxGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ls {

OrientedBox orientedBox(const glm::mat4& m, vec3 size, vec3 center) {
    OrientedBox w;
    vec3 cols[3] = {vec3(m[0]), vec3(m[1]), vec3(m[2])};
    vec3 scale{glm::length(cols[0]), glm::length(cols[1]), glm::length(cols[2])};
    w.axis[0] = scale.x > 0 ? cols[0] / scale.x : vec3(1, 0, 0);
    // Keeps the x axis and takes its share out of y, which removes any shear; z then follows from
    // the cross product, so the axes stay right-handed even under a mirroring transform.
    vec3 y = cols[1] - glm::dot(cols[1], w.axis[0]) * w.axis[0];
    float yl = glm::length(y);
    // Used when y has no length or lies along x. The tiny y term keeps normalize from getting a
    // zero vector when x points along world z.
    w.axis[1] = yl > 1e-12f ? y / yl : glm::normalize(glm::cross(vec3(0, 0, 1), w.axis[0]) + vec3(0, 1e-6f, 0));
    w.axis[2] = glm::cross(w.axis[0], w.axis[1]);
    w.half = glm::abs(size) * 0.5f * scale;
    w.pos = vec3(m * vec4(center, 1));
    vec3 ext{0};
    // Sums how far each axis reaches in world x, y and z. Half sizes of 1 turned 45 degrees about
    // z reach 0.707 + 0.707 = 1.414 in x.
    for (int i = 0; i < 3; ++i) ext += glm::abs(w.axis[i]) * w.half[i];
    w.aabbMin = w.pos - ext;
    w.aabbMax = w.pos + ext;
    return w;
}

float boxSeparation(const OrientedBox& a, const OrientedBox& b, vec3& normal, float stopAbove) {
    vec3 t = b.pos - a.pos;
    float best = -std::numeric_limits<float>::max();
    auto test = [&](vec3 l) {
        float ra = a.half.x * std::abs(glm::dot(a.axis[0], l)) + a.half.y * std::abs(glm::dot(a.axis[1], l)) +
                   a.half.z * std::abs(glm::dot(a.axis[2], l));
        float rb = b.half.x * std::abs(glm::dot(b.axis[0], l)) + b.half.y * std::abs(glm::dot(b.axis[1], l)) +
                   b.half.z * std::abs(glm::dot(b.axis[2], l));
        float d = glm::dot(t, l);
        // Centres 3 apart with reaches of 1 and 1 leave a gap of 1; centres 1.5 apart give -0.5,
        // an overlap.
        float sep = std::abs(d) - ra - rb;
        if (sep > best) {
            best = sep;
            normal = d > 0 ? -l : l;
        }
        return sep > stopAbove;
    };
    for (int i = 0; i < 3; ++i)
        if (test(a.axis[i])) return best;
    for (int i = 0; i < 3; ++i)
        if (test(b.axis[i])) return best;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            vec3 l = glm::cross(a.axis[i], b.axis[j]);
            float len = glm::length(l);
            // Parallel edges give no new axis; the face axes already cover them.
            if (len < 1e-4f) continue;
            // The cross product must be made unit length, or its gap could not be compared with
            // those of the face axes.
            if (test(l / len)) return best;
        }
    return best;
}

vec3 closestPointOnBox(const OrientedBox& b, vec3 p) {
    vec3 d = p - b.pos, out = b.pos;
    // With a half size of 1, an offset of 5 is cut to 1, while 0.3 stays, so a point inside comes
    // back as itself.
    for (int i = 0; i < 3; ++i) out += b.axis[i] * std::clamp(glm::dot(d, b.axis[i]), -b.half[i], b.half[i]);
    return out;
}

bool rayEntersBox(const OrientedBox& b, vec3 origin, vec3 dir, float maxDistance, float& tHit, vec3& normal) {
    vec3 d = origin - b.pos;
    float tMin = -std::numeric_limits<float>::max(), tMax = std::numeric_limits<float>::max();
    vec3 n{0};
    for (int i = 0; i < 3; ++i) {
        float o = glm::dot(d, b.axis[i]);
        float v = glm::dot(dir, b.axis[i]);
        float h = b.half[i];
        // A ray parallel to this pair of faces misses when it starts outside them; otherwise they
        // set no limit, and the division is skipped.
        if (std::abs(v) < 1e-9f) {
            if (std::abs(o) > h) return false;
            continue;
        }
        float t1 = (-h - o) / v, t2 = (h - o) / v;
        vec3 faceNormal = v > 0 ? -b.axis[i] : b.axis[i];
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside only after entering all three pairs of faces, so the latest entry
        // gives the distance and the normal. From -5 towards +x with h = 1, t1 = 4 and t2 = 6.
        if (t1 > tMin) {
            tMin = t1;
            n = faceNormal;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // A negative entry means the ray starts inside or the box lies behind it. On a miss, tHit and
    // normal are left untouched.
    if (tMin < 0 || tMin > maxDistance) return false;
    tHit = tMin;
    normal = n;
    return true;
}

}  // namespace ls
