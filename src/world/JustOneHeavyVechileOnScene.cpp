/*
 * Compares the rider's shared z with its own each frame and, once passed, starts a routine that
 * waits and then destroys only this component.
 */
#include "world/JustOneHeavyVechileOnScene.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "rider/playerBIKEControl.h"

LS_REGISTER_COMPONENT(JustOneHeavyVechileOnScene, ls::Behaviour)

void JustOneHeavyVechileOnScene::reflect(ls::TypeBuilder<JustOneHeavyVechileOnScene>&) {}

void JustOneHeavyVechileOnScene::update() {
    if (removalScheduled_ || playerBIKEControl::thisPosition.z <= transform().position().z) return;
    // Set before the routine starts, so frames during the wait start no second one.
    removalScheduled_ = true;
    startRoutine(removeSelfLater());
}

ls::Routine JustOneHeavyVechileOnScene::removeSelfLater() {
    co_await ls::wait(2);
    world().destroy(*this);
}
