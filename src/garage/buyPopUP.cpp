/*
 * Asks the player to confirm one bike purchase. Enabling the popup writes the price and hides the
 * bike selection, and a release on "YES" or "NO" ends in close(), which reverses that swap. The
 * price is read from a static field when the popup is enabled, so it must be set before then.
 */
#include "garage/buyPopUP.h"

#include "core/TotalCoins.h"
#include "garage/BIKESelection.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"

#include <string>

int buyPopUP::BIKECost = 0;

LS_REGISTER_COMPONENT(buyPopUP, ls::Behaviour)

void buyPopUP::reflect(ls::TypeBuilder<buyPopUP>& t) {
    t.staticField("BIKECost", &buyPopUP::BIKECost)
        .field("costText", &buyPopUP::costText)
        .field("BIKESelectionMenu", &buyPopUP::BIKESelectionMenu)
        .field("uiCamera", &buyPopUP::uiCamera)
        .op("MouseUp", &buyPopUP::MouseUp);
}

void buyPopUP::onEnable() {
    opened_.mark(world());
    if (auto* t = costText.get()) t->text = " " + std::to_string(BIKECost);
    if (auto* m = BIKESelectionMenu.get()) m->setActive(false);
}

void buyPopUP::update() {
    if (opened_.swallow(world())) return;
    auto& in = world().input();
    if (in.getMouseButtonUp(0)) MouseUp(ls::vec3(in.mousePosition(), 0));
}

void buyPopUP::MouseUp(ls::vec3 position) {
    // A miss, or a hit on an object with another name, leaves the popup open and waiting.
    if (!objectpick::pick(world(), uiCamera, position, objectpick::kRayLength, hit_)) return;
    const std::string& name = objectpick::hitName(hit_);
    world().log().debug(object().name() + "    " + name);
    if (name == "YES") {
        // The bike and its price reach the saves together or not at all.
        ls::SettingsStore::Group purchase(world().store());
        // The key is derived from the selected bike's index, so the selection must not change
        // while the popup is up.
        world().store().SetInt(BIKESelection::purchaseKey(BIKESelection::BIKEIndex), 1);
        world().log().debug(std::to_string(BIKESelection::BIKEIndex));
        if (auto* wallet = TotalCoins::staticInstance.get()) wallet->deductCoins(BIKECost);
        close();
    } else if (name == "NO") {
        close();
    }
}

void buyPopUP::close() {
    if (auto* m = BIKESelectionMenu.get()) m->setActive(true);
    object().setActive(false);
}
