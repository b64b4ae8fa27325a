/*
 * Connects components to the world that runs them. Enabled changes are reported to the world,
 * while delayed calls and routines go to its scheduler with the component as owner, which is how
 * they can be cancelled together. These calls need a component already attached to an object.
 */
#include "platform/Component.h"

#include "platform/Object.h"
#include "platform/World.h"

namespace ls {

LS_REGISTER_ABSTRACT(Component, void)
LS_REGISTER_COMPONENT(Behaviour, Component)

void Behaviour::reflect(TypeBuilder<Behaviour>&) {}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // object_ is null until Object::addComponent sets it; before that only the flag is stored.
    if (object_) object_->world().componentEnabledChanged(*this);
}

void Behaviour::invoke(const std::string& name, float delay) {
    world().scheduler().schedule(*this, name, world().time().time, delay, 0, false);
}

void Behaviour::invokeRepeating(const std::string& name, float firstDelay, float period) {
    world().scheduler().schedule(*this, name, world().time().time, firstDelay, period, true);
}

void Behaviour::cancelInvoke() { world().scheduler().cancel(*this); }
void Behaviour::cancelInvoke(const std::string& name) { world().scheduler().cancel(*this, name); }
bool Behaviour::isInvoking(const std::string& name) const { return object().world().scheduler().pending(*this, name); }

void Behaviour::startRoutine(Routine routine) {
    World& w = world();
    // Routines are given both the scaled and the real clock, unlike invoke, which passes scaled
    // time alone.
    w.scheduler().startRoutine(*this, std::move(routine), w.time().time, w.time().realtime);
}

void Behaviour::stopAllRoutines() { world().scheduler().stopRoutines(*this); }

}  // namespace ls
