#include "world/walk.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Animation.h"

LS_REGISTER_COMPONENT(walk, ls::Behaviour)

void walk::reflect(ls::TypeBuilder<walk>&) {}

namespace {
constexpr float kWalkSpeed = 10;  // units per second
}

void walk::start() {
    if (auto* a = object().getComponent<ls::Animation>()) a->play();
}

void walk::update() { transform().translate(ls::kForward * (kWalkSpeed * world().time().deltaTime), ls::Space::Self); }
