#include "rider/playerBIKEControl.h"

#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "rider/BIKECamera.h"

LS_REGISTER_COMPONENT(playerBIKEControl, ls::Behaviour)

int playerBIKEControl::TotalDestryedhelies = 0;
int playerBIKEControl::TotalDestryedcars = 0;
int playerBIKEControl::MissilesAmmo = 2;
bool playerBIKEControl::isFireAtheli = false;
playerBIKEControl::GameEvent playerBIKEControl::gameEnded;
playerBIKEControl::GameEvent playerBIKEControl::switchOnMagnetPower;
playerBIKEControl::GameEvent playerBIKEControl::switchOFFMagnetPower;
float playerBIKEControl::isDoubleSpeed = 1;
ls::vec3 playerBIKEControl::thisPosition{0};
float playerBIKEControl::bullets = 100;
bool playerBIKEControl::isFire = false;

void playerBIKEControl::reflect(ls::TypeBuilder<playerBIKEControl>& t) {
    t.field("ParticleCoin", &playerBIKEControl::ParticleCoin)
        .field("Particlemagnet", &playerBIKEControl::Particlemagnet)
        .field("PlayerHealth", &playerBIKEControl::PlayerHealth)
        .field("turnSpeed", &playerBIKEControl::turnSpeed)
        .field("carSpeed", &playerBIKEControl::carSpeed)
        .field("tilt", &playerBIKEControl::tilt)
        .field("limits", &playerBIKEControl::limits)
        .field("carBody", &playerBIKEControl::carBody)
        .field("wheelObjs", &playerBIKEControl::wheelObjs)
        .field("wheelSpeed", &playerBIKEControl::wheelSpeed)
        .field("magnetPowerTime", &playerBIKEControl::magnetPowerTime)
        .field("nextFire", &playerBIKEControl::nextFire)
        .field("thisTrans", &playerBIKEControl::thisTrans)
        .field("particleParent", &playerBIKEControl::particleParent)
        .field("frontAnchor", &playerBIKEControl::frontAnchor)
        .field("backAnchor", &playerBIKEControl::backAnchor)
        .field("isbikefalldown", &playerBIKEControl::isbikefalldown)
        .field("Back_RotationTarget", &playerBIKEControl::Back_RotationTarget)
        .field("back_currentRotation", &playerBIKEControl::back_currentRotation)
        .field("brakeSpeed", &playerBIKEControl::brakeSpeed)
        .field("bikeScript", &playerBIKEControl::bikeScript)
        .field("mainCamera", &playerBIKEControl::mainCamera)
        .field("currentState", &playerBIKEControl::currentState)
        .field("MuzzleFlash", &playerBIKEControl::MuzzleFlash)
        .field("isAmmoOver", &playerBIKEControl::isAmmoOver)
        .field("isMissilesOver", &playerBIKEControl::isMissilesOver)
        .field("MissileInstance", &playerBIKEControl::MissileInstance)
        .field("MissilePos", &playerBIKEControl::MissilePos)
        .field("Target", &playerBIKEControl::Target)
        .field("rotateDir", &playerBIKEControl::rotateDir)
        .field("isUsingNitrous", &playerBIKEControl::isUsingNitrous);
    t.staticField("TotalDestryedhelies", &playerBIKEControl::TotalDestryedhelies)
        .staticField("TotalDestryedcars", &playerBIKEControl::TotalDestryedcars)
        .staticField("MissilesAmmo", &playerBIKEControl::MissilesAmmo)
        .staticField("isFireAtheli", &playerBIKEControl::isFireAtheli)
        .staticField("isDoubleSpeed", &playerBIKEControl::isDoubleSpeed)
        .staticField("thisPosition", &playerBIKEControl::thisPosition)
        .staticField("bullets", &playerBIKEControl::bullets)
        .staticField("isFire", &playerBIKEControl::isFire);
    t.op("LiveUpdate", &playerBIKEControl::LiveUpdate)
        .op("playerIFixedUpdate", &playerBIKEControl::playerIFixedUpdate)
        .op("bringBikeToGround", &playerBIKEControl::bringBikeToGround)
        .op("showNitrousParticle", &playerBIKEControl::showNitrousParticle)
        .op("hideNitrousParticle", &playerBIKEControl::hideNitrousParticle)
        .op("EndMagnetPower", &playerBIKEControl::EndMagnetPower)
        .op("switchoffmagnet", &playerBIKEControl::switchoffmagnet)
        .op("Ps", &playerBIKEControl::Ps)
        .op("Fire", &playerBIKEControl::Fire)
        .op("NoFire", &playerBIKEControl::NoFire)
        .op("Missiles", &playerBIKEControl::Missiles)
        .op("DisableMissileButton", &playerBIKEControl::DisableMissileButton)
        .op("lowAmmo", &playerBIKEControl::lowAmmo);
}

void playerBIKEControl::onEnable() {}
void playerBIKEControl::update() {}
void playerBIKEControl::fixedUpdate() {}
void playerBIKEControl::onTriggerEnter(ls::Collider&) {}
void playerBIKEControl::onCollisionEnter(const ls::Collision&) {}
void playerBIKEControl::LiveUpdate() {}
void playerBIKEControl::playerIFixedUpdate() {}
void playerBIKEControl::bringBikeToGround() {}
void playerBIKEControl::showNitrousParticle() {}
void playerBIKEControl::hideNitrousParticle() {}
void playerBIKEControl::EndMagnetPower() {}
void playerBIKEControl::switchoffmagnet() {}
void playerBIKEControl::Ps(ls::Object*) {}
void playerBIKEControl::Fire() {}
void playerBIKEControl::NoFire() {}
void playerBIKEControl::Missiles() {}
void playerBIKEControl::DisableMissileButton() {}
void playerBIKEControl::lowAmmo() {}
void playerBIKEControl::startFall() {}
void playerBIKEControl::updateGun() {}
void playerBIKEControl::setGunEffects(bool) {}
ls::Routine playerBIKEControl::removeLater(ls::Ref<ls::Object>) { co_return; }
