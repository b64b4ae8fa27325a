/*
 * Derives a world position and scale from the camera's current view, on enabling and again on each
 * update. The first placing that finds a camera captures the object's scale and depth, and later
 * ones build on those two values. A record of the last inputs and results lets an unchanged frame
 * return before writing the transform.
 */
#include "hud/ScreenAnchor.h"

#include "platform/World.h"
#include "platform/render/Camera.h"

#include <algorithm>

LS_REGISTER_COMPONENT(ScreenAnchor, ls::Behaviour)

void ScreenAnchor::reflect(ls::TypeBuilder<ScreenAnchor>& t) {
    t.field("camera", &ScreenAnchor::camera)
        .field("anchor", &ScreenAnchor::anchor)
        .field("offset", &ScreenAnchor::offset)
        .field("referenceWidth", &ScreenAnchor::referenceWidth);
    t.op("place", &ScreenAnchor::place);
}

void ScreenAnchor::onEnable() { place(); }

void ScreenAnchor::update() { place(); }

void ScreenAnchor::place() {
    ls::Camera* cam = camera.get();
    if (!cam) return;
    ls::Transform& me = transform();
    const ls::Transform& eye = cam->transform();
    // Captured once, before the first write below: a scale read again later would already be
    // shrunk and would shrink further with each placing.
    if (!captured_) {
        captured_ = true;
        baseScale_ = me.localScale();
        depth_ = glm::dot(me.position() - eye.position(), eye.forward());
    }
    const float halfH = cam->orthographicSize;
    const float halfW = halfH * cam->aspect();
    // The camera and this object (with everything above it) as they were left, and the same
    // numbers: the place and size are already these.
    const std::uint64_t eyeVersion = eye.version();
    if (placed_.known && !placed_.camera.owner_before(camera.weak()) && !camera.weak().owner_before(placed_.camera) && placed_.eyeVersion == eyeVersion && placed_.ownVersion == me.version() &&
        placed_.halfH == halfH && placed_.halfW == halfW && placed_.anchor == anchor && placed_.offset == offset &&
        placed_.referenceWidth == referenceWidth)
        return;
    // With a referenceWidth of 20 and a view 15 units wide, shrink is 0.75 and an offset of 4
    // becomes 3; wider views stay at 1.
    const float shrink = referenceWidth > 0 ? std::min(1.0f, 2 * halfW / referenceWidth) : 1.0f;
    const float x = (anchor.x - 0.5f) * 2 * halfW + offset.x * shrink;
    const float y = (anchor.y - 0.5f) * 2 * halfH + offset.y * shrink;
    me.setPosition(eye.position() + eye.right() * x + eye.up() * y + eye.forward() * depth_);
    me.setLocalScale(baseScale_ * shrink);
    // Read again: the camera may sit under this object.
    placed_ = {true, camera.weak(), eye.version(), me.version(), halfH, halfW, anchor, offset, referenceWidth};
}
