#include "world/trafficCar.h"

#include "core/RunState.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <string>

LS_REGISTER_COMPONENT(trafficCar, ls::Behaviour)

void trafficCar::reflect(ls::TypeBuilder<trafficCar>& t) {
    t.field("Health", &trafficCar::Health)
        .field("thisTrans", &trafficCar::thisTrans)
        .field("speed", &trafficCar::speed)
        .field("wheelObjs", &trafficCar::wheelObjs)
        .field("wheelTurnSpeed", &trafficCar::wheelTurnSpeed);
    t.op("StopCar", &trafficCar::StopCar);
}

void trafficCar::start() {
    Health = 100;
    thisTrans = &transform();
    // The body only reports contacts: the vehicle is moved by this component, never by physics.
    ls::Rigidbody* body = object().getComponent<ls::Rigidbody>();
    if (!body) body = &object().addComponent<ls::Rigidbody>();
    body->constraints = ls::FreezeAll;
}

void trafficCar::update() {
    float dt = world().time().deltaTime;
    transform().translate({0, 0, speed * dt}, ls::Space::Self);
    // Every wheel turns by the same step: one rotation, applied to each on its own axes.
    if (!wheelObjs.empty()) wheels_.turn(wheelObjs, ls::angleAxis(2 * wheelTurnSpeed * dt, ls::kRight));
}

void trafficCar::onCollisionEnter(const ls::Collision& collision) {
    const std::string& tag = collision.tag;
    if (tag.find("traffic") != std::string::npos || tag.find("Box") != std::string::npos) world().destroy(object());
}

void trafficCar::onBecameInvisible() {
    // Out of view ahead of the rider is not gone: only a vehicle already passed is removed.
    if (RiderState::thisPosition.z > transform().position().z) world().destroy(object(), 1);
}

void trafficCar::StopCar() {
    speed = 0;
    wheelTurnSpeed = 0;
}
