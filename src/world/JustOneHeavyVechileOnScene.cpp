/*
 * Compares the rider's z with its own each frame and, once overtaken, starts one delayed routine
 * that destroys this component.
 */
#include "world/JustOneHeavyVechileOnScene.h"

#include "core/RunState.h"
#include "platform/Object.h"
#include "platform/World.h"

LS_REGISTER_COMPONENT(JustOneHeavyVechileOnScene, ls::Behaviour)

void JustOneHeavyVechileOnScene::reflect(ls::TypeBuilder<JustOneHeavyVechileOnScene>&) {}

void JustOneHeavyVechileOnScene::update() {
    if (removalScheduled_ || RiderState::thisPosition.z <= transform().position().z) return;
    // Set first, as update keeps running during the wait.
    removalScheduled_ = true;
    startRoutine(removeSelfLater());
}

ls::Routine JustOneHeavyVechileOnScene::removeSelfLater() {
    co_await ls::wait(2);
    world().destroy(*this);
}
