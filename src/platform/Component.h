// Components and behaviours. A component belongs to one object; a behaviour is a component the
// world calls every frame and on physics steps. The hooks run in the order documented in World.h.
#pragma once

#include "platform/Reflection.h"
#include "platform/Routine.h"

#include <array>
#include <memory>
#include <string>

namespace ls {

class Object;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    static const TypeInfo& staticType();
    virtual const TypeInfo& type() const { return staticType(); }
    static void reflect(TypeBuilder<Component>&) {}

    Object& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    bool destroyed() const { return destroyed_; }

    /// The component's own flag; it takes part only while also on an active object.
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    /// Enabled, on an object active in the hierarchy, and awake.
    bool isActiveAndEnabled() const { return live_; }
    /// A behaviour (the same as dynamic_cast<Behaviour*>, without the cost of one).
    bool isBehaviour() const { return isBehaviour_; }

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    /// Colour tweens reach renderers and widgets through these; components without a colour ignore them.
    virtual bool hasTint() const { return false; }
    virtual Color tint() const { return Color::white(); }
    virtual void setTint(Color) {}

private:
    friend class World;
    friend class Object;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable has run and onDisable has not
    bool destroyed_ = false;
    bool freed_ = false;    // told and about to be freed

protected:
    bool started_ = false;
    bool isBehaviour_ = false;  // set by Behaviour: the world's lists ask it on every add
};

/// A component with per-frame and physics hooks, scheduled calls and background routines.
class Behaviour : public Component {
    LS_COMPONENT(Behaviour)
public:
    Behaviour() { isBehaviour_ = true; }
    virtual void start() {}
    // The per-frame hooks. Overrides need not call these: left as they are, they only tell the
    // world that it need not call them again.
    virtual void fixedUpdate() { unusedPhases_ |= 1u << kFixedPhase; }
    virtual void update() { unusedPhases_ |= 1u << kUpdatePhase; }
    virtual void lateUpdate() { unusedPhases_ |= 1u << kLatePhase; }
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onParticleCollision(Object&) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}

    /// Calls this component's operation `name` after `delay` seconds of scaled time.
    void invoke(const std::string& name, float delay);
    /// Calls it first after `firstDelay`, then every `period` seconds of scaled time.
    void invokeRepeating(const std::string& name, float firstDelay, float period);
    /// Cancels every pending call of this component / only those of one name.
    void cancelInvoke();
    void cancelInvoke(const std::string& name);
    bool isInvoking(const std::string& name) const;

    /// Runs a routine owned by this component: it ends when the component's object is destroyed.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    bool started() const { return started_; }

private:
    friend class World;
    static constexpr unsigned kFixedPhase = 0, kUpdatePhase = 1, kLatePhase = 2;
    unsigned unusedPhases_ = 0;
    std::array<int, 3> phaseSlots_{-1, -1, -1};  // in the world's list of each phase
};

}  // namespace ls
