#include "world/walk.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Animation.h"

#include <cstring>

LS_REGISTER_COMPONENT(walk, ls::Behaviour)

void walk::reflect(ls::TypeBuilder<walk>&) {}

namespace {
constexpr float kWalkSpeed = 10;  // units per second
}

void walk::start() {
    if (auto* a = object().getComponent<ls::Animation>()) a->play();
}

// The same step as translating along its own axes, on the same numbers: the world place is the
// parent's place times the local one, the step is turned by the figure's world turn, and the new
// world place is brought back under the parent by the inverse of its place.
void walk::update() {
    const ls::vec3 delta = ls::kForward * (kWalkSpeed * world().time().deltaTime);
    ls::Transform& t = transform();
    ls::Object* parent = object().parent();
    if (!parent) {
        t.translate(delta, ls::Space::Self);
        return;
    }
    const ls::Transform& pt = parent->transform();
    const std::uint64_t parentVersion = pt.version();
    const ls::quat localRotation = t.localRotation();
    if (!frame_.known || frame_.parent != parent || frame_.parentAlive.expired() || frame_.parentVersion != parentVersion ||
        std::memcmp(&frame_.localRotation, &localRotation, sizeof localRotation) != 0) {
        frame_.known = true;
        frame_.parent = parent;
        frame_.parentAlive = parent->weak_from_this();
        frame_.parentVersion = parentVersion;
        frame_.localRotation = localRotation;
        frame_.toWorld = pt.localToWorld();
        frame_.toLocal = pt.worldToLocal();
        frame_.rotation = t.rotation();
    }
    const ls::vec3 position = ls::vec3(frame_.toWorld * ls::vec4(t.localPosition(), 1));
    t.setLocalPosition(ls::vec3(frame_.toLocal * ls::vec4(position + frame_.rotation * delta, 1)));
}
