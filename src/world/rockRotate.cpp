/*
 * Turns the object by a random number of tens of degrees, 7 giving 70, then destroys only this
 * component.
 */
#include "world/rockRotate.h"

#include "platform/Object.h"
#include "platform/World.h"

LS_REGISTER_COMPONENT(rockRotate, ls::Behaviour)

void rockRotate::reflect(ls::TypeBuilder<rockRotate>&) {}

void rockRotate::start() {
    transform().rotate(ls::kUp, 10.0f * float(world().random().range(0, 35)), ls::Space::Self);
    world().destroy(*this);
}
