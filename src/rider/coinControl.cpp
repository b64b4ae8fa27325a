#include "rider/coinControl.h"

#include "platform/World.h"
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

void coinControl::onEnable() {}
void coinControl::start() {}
void coinControl::update() {}
void coinControl::onDisable() {}
void coinControl::onMagenetPower(ls::Object*, const ls::EventArgs&) {}
void coinControl::offMagenetPower(ls::Object*, const ls::EventArgs&) {}
void coinControl::onGameEnd(ls::Object*, const ls::EventArgs&) {}
void coinControl::resetSize() {}
