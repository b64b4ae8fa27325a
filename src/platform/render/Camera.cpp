/*
 * Converts between world space and screen pixels for one camera, and keeps the camera listed with
 * the graphics while it is enabled. pixelRect() turns the viewport fractions into pixels, aspect()
 * follows from it, and the projection is built on that, so results follow the current screen size.
 * Matrices are worked out anew on each call and nothing is cached. The point and ray conversions
 * share this rectangle and view convention, which must change together.
 */
#include "platform/render/Camera.h"

#include "platform/Object.h"
#include "platform/SteadyMath.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"

#include <glm/gtc/matrix_transform.hpp>

namespace ls {

LS_REGISTER_COMPONENT(Camera, Component)
void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("orthographic", &Camera::orthographic)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("viewport", &Camera::viewport)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("isMain", &Camera::isMain);
}

// In the result z is the width and w the height, as in viewport.
vec4 Camera::pixelRect() const {
    Graphics& g = world().graphics();
    float w = float(g.width()), h = float(g.height());
    return {viewport.x * w, viewport.y * h, viewport.z * w, viewport.w * h};
}

// A viewport without height yields 1, which avoids a division by zero.
float Camera::aspect() const {
    vec4 r = pixelRect();
    return r.w > 0 ? r.z / r.w : 1.0f;
}

// The camera's own axes are the view axes: +x right, +y up, +z into the screen. Scale is ignored.
glm::mat4 Camera::viewMatrix() const {
    glm::mat4 world = glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    // Built from position and rotation alone, which is why a scaled object does not distort its
    // camera's view.
    return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic) {
        // The size is half the height: 5 with an aspect of 2 shows 10 units to either side.
        float h = orthographicSize, w = orthographicSize * a;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    // glm::perspectiveLH_NO, with the simulation's own tan: picking by ray and the views that
    // decide what leaves the screen come out the same in every build.
    const float tanHalf = steady::tan(glm::radians(fieldOfView) / 2);
    glm::mat4 m(0.0f);
    m[0][0] = 1 / (a * tanHalf);
    m[1][1] = 1 / tanHalf;
    m[2][2] = (farClip + nearClip) / (farClip - nearClip);
    // Puts the view depth into clip w, so the later divide shrinks distant things; near lands at
    // depth -1 and far at 1.
    m[2][3] = 1;
    m[3][2] = -(2 * farClip * nearClip) / (farClip - nearClip);
    return m;
}

Ray Camera::screenPointToRay(vec3 screenPoint) const {
    vec4 r = pixelRect();
    // Maps pixels to -1..1 across the viewport: x = 600 in one 800 wide starting at 0 gives 0.5.
    // An empty side gives 0, the middle.
    vec2 ndc{r.z > 0 ? (screenPoint.x - r.x) / r.z * 2 - 1 : 0, r.w > 0 ? (screenPoint.y - r.y) / r.w * 2 - 1 : 0};
    glm::mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    // Unprojecting a point on each clip plane serves both projections; the ray starts on the near
    // plane and screenPoint.z is not used.
    vec4 nearP = inv * vec4(ndc, -1, 1), farP = inv * vec4(ndc, 1, 1);
    vec3 a = vec3(nearP) / nearP.w, b = vec3(farP) / farP.w;
    Ray ray;
    ray.origin = a;
    vec3 d = b - a;
    ray.direction = glm::length(d) > 0 ? glm::normalize(d) : transform().forward();
    return ray;
}

vec3 Camera::worldToScreenPoint(vec3 p) const {
    vec4 r = pixelRect();
    vec4 clip = projectionMatrix() * viewMatrix() * vec4(p, 1);
    vec3 local = vec3(viewMatrix() * vec4(p, 1));
    // In perspective w is the view depth, so a point level with the camera cannot be divided and
    // reports the viewport's centre.
    if (std::abs(clip.w) < 1e-12f) return {r.x + r.z / 2, r.y + r.w / 2, local.z};
    vec2 ndc = vec2(clip) / clip.w;
    // z is the view depth, negative behind the camera. In perspective x and y are mirrored there,
    // so check z before using them.
    return {r.x + (ndc.x + 1) / 2 * r.z, r.y + (ndc.y + 1) / 2 * r.w, local.z};
}

vec3 Camera::screenToWorldPoint(vec3 s) const {
    vec4 r = pixelRect();
    vec2 ndc{r.z > 0 ? (s.x - r.x) / r.z * 2 - 1 : 0, r.w > 0 ? (s.y - r.y) / r.w * 2 - 1 : 0};
    vec3 local;
    if (orthographic) {
        local = {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, s.z};
    } else {
        float halfH = steady::tan(glm::radians(fieldOfView) / 2);
        // The visible half-height grows with depth: at 90 degrees, aspect 2 and depth 10, an ndc x
        // of 0.5 lies 10 units to the right.
        local = {ndc.x * halfH * aspect() * s.z, ndc.y * halfH * s.z, s.z};
    }
    return transform().position() + transform().rotation() * local;
}

Camera* Camera::main(World& world) {
    // The first match in list order wins, whichever of the two marks it carries.
    for (Camera* c : world.graphics().cameras())
        if (c->isMain || c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::onEnable() { world().graphics().add(*this); }
void Camera::onDisable() { world().graphics().remove(*this); }

}  // namespace ls
