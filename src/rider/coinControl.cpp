/*
 * Links a coin to the bike through three shared events, subscribed on enable and dropped on
 * disable. Magnet-on widens the pickup box, magnet-off restores it, and the end of the run
 * destroys the coin. When the bike touches a coin it removes the collider, sets moveToPlayer and
 * schedules the object's removal half a second later; until then update chases the rider's last
 * published position.
 */
#include "rider/coinControl.h"

#include "platform/World.h"
#include "core/Cues.h"
#include "rider/playerBIKEControl.h"
#include "platform/physics/Collider.h"

LS_REGISTER_COMPONENT(coinControl, ls::Behaviour)

int coinControl::turnCount = 0;
bool coinControl::isONMagetPower = false;

void coinControl::reflect(ls::TypeBuilder<coinControl>& t) {
    t.field("coinSpeed", &coinControl::coinSpeed)
        .field("coinTrans", &coinControl::coinTrans)
        .field("box", &coinControl::box)
        .field("originalScale", &coinControl::originalScale)
        .field("moveToPlayer", &coinControl::moveToPlayer)
        .field("moveToCoinTarget", &coinControl::moveToCoinTarget)
        .field("thisTrans", &coinControl::thisTrans)
        .field("isAwaredNitrous", &coinControl::isAwaredNitrous)
        .field("reduceTozero", &coinControl::reduceTozero);
    t.staticField("turnCount", &coinControl::turnCount).staticField("isONMagetPower", &coinControl::isONMagetPower);
    t.op("resetSize", &coinControl::resetSize);
}

void coinControl::onEnable() {
    thisTrans = &transform();
    box = object().getComponent<ls::BoxCollider>();
    // Must be read before the magnet check below, which may overwrite the size with 9; resetSize
    // restores this value.
    if (box) originalScale = box->size;
    playerBIKEControl::switchOnMagnetPower.add(this, [this](ls::Object* s, const ls::EventArgs& e) { onMagenetPower(s, e); });
    playerBIKEControl::switchOFFMagnetPower.add(this, [this](ls::Object* s, const ls::EventArgs& e) { offMagenetPower(s, e); });
    playerBIKEControl::gameEnded.add(this, [this](ls::Object* s, const ls::EventArgs& e) { onGameEnd(s, e); });
    // A coin laid while the magnet is on is enlarged at once.
    if (isONMagetPower) onMagenetPower(nullptr, ls::EventArgs{});
}

void coinControl::start() {
    coinTrans = &transform();
    turnCount += 4;
}

void coinControl::update() {
    if (!moveToPlayer) return;
    // A per-frame step, not scaled by frame time: 2 units, 5 under nitrous.
    ls::vec3 target = playerBIKEControl::thisPosition;
    transform().setPosition(ls::moveTowards(transform().position(), target, 2 * playerBIKEControl::isDoubleSpeed));
    // Reaching the rider is not enough, the coin must fall behind: at z 100 with the rider at 100
    // it stays, and once the rider is at 100.5 it goes.
    if (transform().position().z < target.z) {
        moveToPlayer = false;
        if (auto* sound = SoundCues::current()) sound->playCoinHit();
        world().destroy(object());
    }
}

// The handlers capture this, so they must not outlive the coin's enabled time.
void coinControl::onDisable() {
    playerBIKEControl::switchOnMagnetPower.removeOwner(this);
    playerBIKEControl::switchOFFMagnetPower.removeOwner(this);
    playerBIKEControl::gameEnded.removeOwner(this);
}

// Neither argument is read, so onEnable can pass a null sender.
void coinControl::onMagenetPower(ls::Object*, const ls::EventArgs&) {
    isONMagetPower = true;
    if (box) box->setSize({9, 9, 9});
}

void coinControl::offMagenetPower(ls::Object*, const ls::EventArgs&) {
    isONMagetPower = false;
    resetSize();
}

void coinControl::onGameEnd(ls::Object*, const ls::EventArgs&) { world().destroy(object()); }

void coinControl::resetSize() {
    // A taken coin has already lost its collider but still hears magnet-off.
    if (ls::isAlive(box)) box->setSize(originalScale);
}
