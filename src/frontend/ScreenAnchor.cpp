/*
 * Pins an object to a fraction of an orthographic camera's view, recomputing position and scale on
 * enabling and on each update, so that a resized view or a moved camera is followed.
 */
#include "frontend/ScreenAnchor.h"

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
    // Captured once, before the first write below: a later capture would read the already shrunk
    // scale and shrink it again.
    if (!captured_) {
        captured_ = true;
        baseScale_ = me.localScale();
        depth_ = glm::dot(me.position() - eye.position(), eye.forward());
    }
    const float halfH = cam->orthographicSize;
    const float halfW = halfH * cam->aspect();
    // With referenceWidth 10 and a view 8 wide, scale and offset shrink to 0.8; a wider view
    // leaves them at 1.
    const float shrink = referenceWidth > 0 ? std::min(1.0f, 2 * halfW / referenceWidth) : 1.0f;
    const float x = (anchor.x - 0.5f) * 2 * halfW + offset.x * shrink;
    const float y = (anchor.y - 0.5f) * 2 * halfH + offset.y * shrink;
    me.setPosition(eye.position() + eye.right() * x + eye.up() * y + eye.forward() * depth_);
    me.setLocalScale(baseScale_ * shrink);
}
