#include "platform/Math.h"

#include "platform/SteadyMath.h"

#include <limits>

namespace ls {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// glm::angleAxis with the simulation's own sin and cos: `axis` is a unit vector, the angle radians.
quat turn(float radians, vec3 axis) {
    const float half = radians * 0.5f;
    return quat(steady::cos(half), axis * steady::sin(half));
}
}  // namespace

quat nlerp(quat a, quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (glm::dot(a, b) < 0) b = -b;
    quat q = a * (1 - t) + b * t;
    float len = glm::length(q);
    return len > 0 ? q / len : quat(1, 0, 0, 0);
}

// glm::slerp's steps, with the simulation's own acos and sin.
quat slerp(quat a, quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    quat z = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0) {
        z = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1 - std::numeric_limits<float>::epsilon())
        return quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t), glm::mix(a.z, z.z, t));
    const float angle = steady::acos(cosTheta);
    return (steady::sin((1 - t) * angle) * a + steady::sin(t * angle) * z) / steady::sin(angle);
}

vec3 moveTowards(vec3 from, vec3 to, float maxStep) {
    vec3 d = to - from;
    float len = glm::length(d);
    if (len <= maxStep || len == 0) return to;
    return from + d / len * maxStep;
}

quat angleAxis(float angleDegrees, vec3 axis) {
    float len = glm::length(axis);
    if (len == 0) return quat(1, 0, 0, 0);
    return turn(angleDegrees * kDeg, axis / len);
}

// Rotating (0,0,1) by an angle-axis turn (+a, y) gives (sin a, 0, cos a): +z turns toward +x, which is
// exactly the yaw sign we want. Likewise +pitch turns +z toward -y and +roll turns +x toward +y,
// so plain GLM angle-axis rotations serve the left-handed convention without any sign flips.
quat eulerToQuat(vec3 e) {
    return turn(e.y * kDeg, kUp) * turn(e.x * kDeg, kRight) * turn(e.z * kDeg, kForward);
}

vec3 quatToEuler(quat q) {
    q = glm::normalize(q);
    // R = Ry·Rx·Rz has r12 = -sin x, r02/r22 = tan y, r10/r11 = tan z.
    // GLM is column-major: the entry in row r, column c is m[c][r].
    glm::mat3 m = glm::mat3_cast(q);
    float r12 = m[2][1];  // row 1, col 2 = -sin(x)
    float x = steady::asin(std::clamp(-r12, -1.0f, 1.0f));
    float y, z;
    if (std::abs(r12) < 0.99999f) {
        y = steady::atan2(m[2][0], m[2][2]);  // r02 / r22
        z = steady::atan2(m[0][1], m[1][1]);  // r10 / r11
    } else {
        // Gimbal lock: fold roll into yaw.
        y = steady::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        if (deg >= 360.0f - 1e-4f) deg = 0;
        return deg;
    };
    return {wrap(x / kDeg), wrap(y / kDeg), wrap(z / kDeg)};
}

quat lookRotation(vec3 forward, vec3 up) {
    float len = glm::length(forward);
    if (len == 0) return quat(1, 0, 0, 0);
    vec3 f = forward / len;
    vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(vec3(0, 0, 1) == f ? vec3(1, 0, 0) : vec3(0, 0, 1), f);
    r = glm::normalize(r);
    vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where x, y, z go
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace ls
