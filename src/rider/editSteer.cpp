#include "rider/editSteer.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/input/Input.h"

#include <cmath>

LS_REGISTER_COMPONENT(editSteer, ls::Behaviour)

void editSteer::reflect(ls::TypeBuilder<editSteer>& t) {
    t.field("maxAngle", &editSteer::maxAngle).field("currentAngle", &editSteer::currentAngle);
}

void editSteer::update() {
    auto& input = world().input();
    ls::vec3 acc = input.acceleration();
    float a = input.deviceOrientation() == ls::DeviceOrientation::FaceDown ? acc.z : acc.x;
    // The blend factor is never below 1, so the angle follows the tilt with no smoothing.
    currentAngle = -ls::lerp(currentAngle, a * maxAngle, std::abs(a * 20) + 1);
    transform().setEulerAngles({0, 0, currentAngle});
}
