/*
 * Turns bullet hits into damage, effects and kill counts. The engine reports each strike to
 * onParticleCollision, which lowers the struck vehicle's health and picks a reaction from what
 * remains: smoke, or an explosion followed by Dest, which starts removeLater to delete the vehicle
 * shortly after. A strike on the rider only lowers the rider's health. Mission completion is
 * separate and static, so it needs no Player instance.
 */
#include "combat/Player.h"

#include "core/Cues.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "rider/playerBIKEControl.h"
#include "run/GamePlayController.h"
#include "world/trafficCar.h"

#include <string>

LS_REGISTER_COMPONENT(Player, ls::Behaviour)

int Player::TotalVehicleDestroyed = 0;

void Player::reflect(ls::TypeBuilder<Player>& t) {
    t.field("Explosions_Fire_And_Smoke", &Player::Explosions_Fire_And_Smoke);
    t.staticField("TotalVehicleDestroyed", &Player::TotalVehicleDestroyed);
    t.op("Dest", &Player::Dest).op("MissionCompleted", &Player::MissionCompleted);
}

namespace {

// Climbs to the topmost ancestor, whose tag tells whose gun this is; a gun under an "Enemy" root
// does no harm to traffic.
ls::Object& root(ls::Object& o) {
    ls::Object* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

// A bus is struck on its hull, a child of the object that drives it.
trafficCar* vehicleOf(ls::Object& struck) {
    for (ls::Object* o = &struck; o; o = o->parent())
        if (auto* car = o->getComponent<trafficCar>()) return car;
    return nullptr;
}

void playEffect(ls::Object* copy) {
    if (auto* ps = copy ? copy->getComponent<ls::ParticleSystem>() : nullptr) ps->play();
}

}  // namespace

void Player::start() { TotalVehicleDestroyed = 0; }

void Player::onParticleCollision(ls::Object& other) {
    if (other.tag() == "trafficCar" && root(object()).tag() != "Enemy") {
        if (trafficCar* car = vehicleOf(other)) {
            ls::Object& vehicle = car->object();
            car->Health -= 20;
            // Exactly 25 belongs to the destroying band, as the middle band starts above it.
            float h = car->Health;
            // Starting at 100: three hits smoke (80, 60, 40), the fourth (20) destroys, later ones
            // only lower the health until the wreck is gone.
            if (h >= 50 && h <= 90) {
                smoke(vehicle, 0.025f);
            } else if (h > 25 && h < 50) {
                smoke(vehicle, 0.05f);
            } else if (h >= 15 && h <= 25) {
                // The struck object may be a child hull with its own box, so that one is tried
                // before the vehicle's. Switching it off stops the box colliding during the
                // quarter second before removal.
                ls::BoxCollider* box = other.getComponent<ls::BoxCollider>();
                if (!box) box = vehicle.getComponent<ls::BoxCollider>();
                if (box) box->setEnabled(false);
                car->speed = 0;
                if (Explosions_Fire_And_Smoke.size() > 2 && Explosions_Fire_And_Smoke[2].valid())
                    playEffect(world().instantiate(Explosions_Fire_And_Smoke[2], vehicle.transform().localPosition(),
                                                   ls::quat(1, 0, 0, 0)));
                // Counted at the moment of the kill, whereas TotalVehicleDestroyed rises only when
                // removeLater finishes.
                playerBIKEControl::TotalDestryedcars += 1;
                Dest(&vehicle);
            }
        }
    }
    if (other.tag() == "Player") {
        if (auto* bike = other.getComponent<playerBIKEControl>()) {
            bike->PlayerHealth -= 1;
            world().log().debug("PlayerHealth " + std::to_string(bike->PlayerHealth));
        }
    }
}

void Player::smoke(ls::Object& vehicle, float height) {
    if (Explosions_Fire_And_Smoke.empty() || !Explosions_Fire_And_Smoke[0].valid()) {
        world().log().once(ls::LogLevel::Warning, "Player.smoke", "Player: no smoke template at Explosions_Fire_And_Smoke[0]");
        return;
    }
    ls::Object* copy = world().instantiate(Explosions_Fire_And_Smoke[0], ls::vec3(0), ls::quat(1, 0, 0, 0));
    if (!copy) return;
    playEffect(copy);
    copy->setParent(&vehicle);
    // Set after parenting, so the height is measured from the vehicle and the smoke travels with
    // it. Each smoking hit adds another copy: at health 80 and 60 with height 0.025, at 40 with
    // 0.05.
    copy->transform().setLocalPosition({0, height, 0});
}

void Player::Dest(ls::Object* vehicle) {
    if (vehicle) startRoutine(removeLater(vehicle));
}

ls::Routine Player::removeLater(ls::Ref<ls::Object> vehicle) {
    co_await ls::wait(0.25);
    // Something else may have destroyed the vehicle during the wait, so the reference is checked
    // again before use. The count goes up either way.
    if (ls::isAlive(vehicle)) world().destroy(*vehicle);
    TotalVehicleDestroyed += 1;
}

void Player::MissionCompleted() { completeMission(world()); }

void Player::completeMission(ls::World& world) {
    // The two halves are independent: if the scene lacks "Scripts" the menu can still open, and
    // the other way round.
    if (ls::Object* scripts = world.find("Scripts"))
        if (auto* design = LevelFlowCues::on(scripts)) design->MissionComplete();
    if (ls::Object* controller = world.find("GameController"))
        if (auto* run = controller->getComponent<GamePlayController>())
            if (run->gameEndMenu) run->gameEndMenu->setActive(true);
}
