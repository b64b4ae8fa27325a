/*
 * Moves the missile forward every frame, straight at first and then curving towards Target once
 * the delayed call made in start sets isLooking. Each update first decides whether the missile
 * should still exist, then turns it, then moves it.
 */
#include "combat/Missile.h"

#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "platform/World.h"

LS_REGISTER_COMPONENT(Missile, ls::Behaviour)

void Missile::reflect(ls::TypeBuilder<Missile>& t) {
    t.field("speed", &Missile::speed)
        .field("Target", &Missile::Target)
        .field("Player", &Missile::Player)
        .field("isLooking", &Missile::isLooking);
    t.op("MissilLookAt", &Missile::MissilLookAt).op("dest", &Missile::dest);
}

void Missile::start() {
    speed = 250;
    isLooking = false;
    Player = world().findWithTag("Player");
    invoke("MissilLookAt", 0.5f);
}

void Missile::update() {
    float dt = world().time().deltaTime;
    ls::Transform& self = transform();
    // A deactivated helicopter still counts: the second missile of a pair flies on to where the
    // first one struck.
    ls::Object* target = Target.object();
    if (target && !target->destroyed()) {
        float riderZ = Player ? Player->position().z : self.position().z;
        // With no Player the missile's own z stands in, so it goes once it is within 5 units of
        // the target or past it.
        if (target->transform().position().z <= riderZ + 5) {
            world().destroy(object());  // the rider has caught up with the target
            return;
        }
        if (isLooking) {
            ls::vec3 to = target->transform().position() - self.position();
            // Two coinciding points give no direction to look in, so the rotation is kept.
            if (glm::length(to) > 1e-4f)
                self.setRotation(ls::slerp(self.rotation(), ls::lookRotation(to), 2 * dt));
        }
    } else {
        invoke("dest", 0.5f);
        world().log().debug("Missile: no target");
    }
    self.translate({0, 0, speed * 1.25f * dt});
}

void Missile::MissilLookAt() { isLooking = true; }

void Missile::dest() { world().destroy(object()); }
