// Spatial maths shared by the engine and the game: GLM types plus the few helpers every part uses.
// The world is left-handed: x right, y up, z forward (direction of travel). Angles are degrees.
#pragma once

#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace ls {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

/// A colour with straight (non-premultiplied) alpha, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

/// a + (b - a) * t with t clamped to 0..1.
inline float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
inline vec3 lerp(vec3 a, vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
inline Color lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
/// Normalised blend of two rotations, t clamped to 0..1 (shortest way round).
quat nlerp(quat a, quat b, float t);
/// Spherical blend of two rotations, t clamped to 0..1.
quat slerp(quat a, quat b, float t);

/// Moves `from` toward `to` by at most `maxStep` (never overshooting).
vec3 moveTowards(vec3 from, vec3 to, float maxStep);

/// Rotation from Euler degrees, composed yaw·pitch·roll: q = Qy(y) · Qx(x) · Qz(z).
/// A positive yaw turns +z toward +x; a positive pitch turns +z toward -y (nose down).
quat eulerToQuat(vec3 eulerDegrees);
/// The inverse of eulerToQuat, each angle in 0..360 (pitch folded from -90..90).
vec3 quatToEuler(quat q);

/// Rotation of `angleDegrees` about `axis` (need not be normalised).
quat angleAxis(float angleDegrees, vec3 axis);
/// The rotation that points +z along `forward` with `up` as near to +y as possible.
quat lookRotation(vec3 forward, vec3 up = vec3(0, 1, 0));

inline constexpr vec3 kRight{1, 0, 0};
inline constexpr vec3 kUp{0, 1, 0};
inline constexpr vec3 kForward{0, 0, 1};

}  // namespace ls
