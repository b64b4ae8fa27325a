// Oriented boxes in world space and the exact tests the physics world makes with them: the gap
// between two boxes along their best separating axis, the closest point of a box, and where a ray
// enters a box. No Bullet here; every function is plain geometry.
#pragma once

#include "platform/Math.h"

#include <array>

namespace ls {

struct OrientedBox {
    vec3 pos{0};
    std::array<vec3, 3> axis{vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)};  // orthonormal
    vec3 half{0.5f};
    vec3 aabbMin{0}, aabbMax{0};  // the axis-aligned box around it
};

/// The box of `size` around `center` (local units) under the transform `m`. The axes are made
/// orthonormal even under a non-uniformly scaled, rotated parent: boxes do not shear.
OrientedBox orientedBox(const glm::mat4& m, vec3 size, vec3 center);

/// Gap between two boxes along their best separating axis: positive apart, negative the
/// penetration depth. `normal` points from b towards a. Stops early, returning the gap found so
/// far, once an axis shows a gap above `stopAbove`.
float boxSeparation(const OrientedBox& a, const OrientedBox& b, vec3& normal, float stopAbove);

/// The point of the box (surface or inside) nearest to `p`.
vec3 closestPointOnBox(const OrientedBox& b, vec3 p);

/// Distance along a unit ray at which it enters the box, if within `maxDistance`, with the
/// normal of the face it enters by. A ray that starts inside the box does not hit it.
bool rayEntersBox(const OrientedBox& b, vec3 origin, vec3 dir, float maxDistance, float& tHit, vec3& normal);

}  // namespace ls
