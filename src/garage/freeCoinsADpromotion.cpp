/*
 * Shows a panel in place of the bike selection and answers pointer releases only. Enabling it
 * hides the selection; a release on "BACK" brings the selection back and hides the panel, while
 * "Download" just shows a notice and leaves the panel open.
 */
#include "garage/freeCoinsADpromotion.h"

#include "sound/SoundController.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/input/Input.h"

bool freeCoinsADpromotion::alreadyGiveFreeCoins = false;

LS_REGISTER_COMPONENT(freeCoinsADpromotion, ls::Behaviour)

void freeCoinsADpromotion::reflect(ls::TypeBuilder<freeCoinsADpromotion>& t) {
    t.field("showCointainer", &freeCoinsADpromotion::showCointainer)
        .field("notAvailContainer", &freeCoinsADpromotion::notAvailContainer)
        .field("BIKESelectionMenu", &freeCoinsADpromotion::BIKESelectionMenu)
        .field("uiCamera", &freeCoinsADpromotion::uiCamera)
        .staticField("alreadyGiveFreeCoins", &freeCoinsADpromotion::alreadyGiveFreeCoins);
}

void freeCoinsADpromotion::onEnable() {
    opened_.mark(world());
    // The link is optional: without a menu the panel still opens, and "BACK" still closes it.
    if (auto* m = BIKESelectionMenu.get()) m->setActive(false);
}

void freeCoinsADpromotion::update() {
    if (opened_.swallow(world())) return;
    auto& in = world().input();
    if (!in.getMouseButtonUp(0)) return;
    if (!objectpick::pick(world(), uiCamera, ls::vec3(in.mousePosition(), 0), objectpick::kRayLength, hit_)) return;
    // The click comes before the name is looked at, so a hit on an object with no action sounds
    // too.
    if (auto* s = SoundController::Static.get()) s->swithAudioSources(s->clickSound);
    const std::string& name = objectpick::hitName(hit_);
    world().log().debug(object().name() + "    " + name);
    if (name == "BACK") {
        if (auto* m = BIKESelectionMenu.get()) m->setActive(true);
        object().setActive(false);
    }
    if (name == "Download") objectpick::notice(world(), Say::NoFreeCoinsNow);
}
