#include "combat/Rotator.h"

#include "combat/Player.h"
#include "core/RunState.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "rider/playerBIKEControl.h"

LS_REGISTER_COMPONENT(Rotator, ls::Behaviour)

void Rotator::reflect(ls::TypeBuilder<Rotator>& t) {
    t.field("rotSpeed", &Rotator::rotSpeed)
        .field("isHeliDead", &Rotator::isHeliDead)
        .field("MissileUIButton", &Rotator::MissileUIButton)
        .field("heliDeadCount", &Rotator::heliDeadCount)
        .field("isHit", &Rotator::isHit);
    t.op("dest", &Rotator::dest).op("MissileHit", &Rotator::MissileHit).op("MissionCompleted", &Rotator::MissionCompleted);
}

void Rotator::start() {
    isHit = false;
    MissileUIButton = missileButton(world());
    rotSpeed = 1;
    isHeliDead = false;
    heliDeadCount = 1;
}

void Rotator::update() {
    ls::Object* rider = world().findWithTag("Player");
    if (!rider) {
        world().log().once(ls::LogLevel::Warning, "Rotator.Player", "Rotator: the scene has no object tagged \"Player\"");
        return;
    }
    ls::Transform& self = transform();
    float p = rider->transform().position().z, h = self.position().z;
    missileWindow(p, h);
    if (p > h + 2) invoke("dest", 0.25f);  // again every frame; dest cancels the pile when it runs

    ls::vec3 at = rider->transform().position();
    for (size_t k : {size_t(2), size_t(3)})
        if (ls::Object* mount = object().child(k)) mount->transform().lookAt(at);

    float dt = world().time().deltaTime;
    if (isHeliDead) {
        // A tumbling spin of rotSpeed degrees of yaw a frame while gravity pulls it down.
        ls::vec3 e = self.eulerAngles();
        float x = self.position().x;
        self.setEulerAngles(e + ls::vec3(ls::lerp(0.0f, x, 2 * dt), rotSpeed, 0));
    } else {
        self.lookAt(at);
        ls::quat q = self.rotation();
        if (ls::Object* rotor = object().child(0)) {
            ls::Transform& r = rotor->transform();
            r.setLocalEulerAngles(r.localEulerAngles() + ls::vec3(q.x, q.y * rotSpeed, 50));
        }
    }
}

// Shown from 600 to 500 units short (both inclusive) unless a pair is already on its way; hidden
// once the rider has passed. A wreck offers nothing, and the button stays down while the game is
// paused or the run is over: a press then would only spend a missile, or slow a run with nothing
// left to end the slow motion.
void Rotator::missileWindow(float p, float h) {
    ls::Object* button = MissileUIButton.get();
    bool riding = world().time().timeScale > 0 && !RunCounters::isGameEnded && !LevelFlowFlags::isLevelcomplete;
    if (!riding || isHeliDead) {
        if (button && button->activeSelf() && !riding) button->setActive(false);
        if (p > h) playerBIKEControl::isFireAtheli = false;
        return;
    }
    if (h - 600 <= p && p <= h - 500 && button && !button->activeSelf() && !playerBIKEControl::isFireAtheli) {
        button->setActive(true);
    } else if (p > h) {
        playerBIKEControl::isFireAtheli = false;
        if (button) button->setActive(false);
    }
}

void Rotator::onCollisionEnter(const ls::Collision& collision) {
    if (!collision.object || collision.object->tag() != "missile") return;
    isHeliDead = true;
    playerBIKEControl::isFireAtheli = false;
    rotSpeed = 20;
    if (!isHit) playerBIKEControl::TotalDestryedhelies += 1;
    isHit = true;  // the second missile of the pair counts no more
    if (auto* body = object().getComponent<ls::Rigidbody>()) body->useGravity = true;
    // The wreck burns on its way down.
    if (ls::Object* fire = object().findChild("Fire")) fire->setActive(true);
    // The blast where the missile struck: a flash, a fireball, smoke and falling debris.
    if (ls::Object* blast = object().findChild("Blast")) blast->setActive(true);
    invoke("dest", 0.25f);
    if (MissileUIButton) MissileUIButton->setActive(false);
    world().destroy(*collision.object);
}

void Rotator::dest() {
    cancelInvoke("dest");
    world().time().timeScale = 1;  // ends the missile slow motion; the physics step is left alone
    invoke("MissileHit", 1);
}

void Rotator::MissileHit() { object().setActive(false); }

void Rotator::MissionCompleted() { Player::completeMission(world()); }
