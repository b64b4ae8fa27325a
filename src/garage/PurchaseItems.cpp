/*
 * Turns pointer input into purchases: a ray through the pointer finds an object, castAt() stores
 * its name in hitObjName, and that name picks the action. A press only changes looks and plays
 * clicks, while buying and going back happen on release. Unit counts live in the settings store
 * and coins in the shared wallet, so each purchase changes both inside one store group and
 * refreshes the number or the marks on screen.
 */
#include "garage/PurchaseItems.h"

#include "core/TotalCoins.h"
#include "garage/ObjectPick.h"
#include "sound/SoundController.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

LS_REGISTER_COMPONENT(PurchaseItems, ls::Behaviour)

void PurchaseItems::reflect(ls::TypeBuilder<PurchaseItems>& t) {
    t.field("Cam", &PurchaseItems::Cam)
        .field("hitObjName", &PurchaseItems::hitObjName)
        .field("NitrousCost", &PurchaseItems::NitrousCost)
        .field("MagnetCost", &PurchaseItems::MagnetCost)
        .field("mainmenu", &PurchaseItems::mainmenu)
        .field("Storemenu", &PurchaseItems::Storemenu)
        .field("NitrousCountTxt", &PurchaseItems::NitrousCountTxt)
        .field("MagnetPower1", &PurchaseItems::MagnetPower1)
        .field("MagnetPower2", &PurchaseItems::MagnetPower2)
        .field("MagnetPower3", &PurchaseItems::MagnetPower3)
        .field("MagnetPower4", &PurchaseItems::MagnetPower4)
        .field("BuyNitrousRender", &PurchaseItems::BuyNitrousRender)
        .field("BuyMagnetRender", &PurchaseItems::BuyMagnetRender)
        .field("BackRender", &PurchaseItems::BackRender)
        .field("BuyNitrousTexture", &PurchaseItems::BuyNitrousTexture)
        .field("BuyMagnetTexture", &PurchaseItems::BuyMagnetTexture)
        .field("BackTexture", &PurchaseItems::BackTexture)
        .op("showMagnetLevel", &PurchaseItems::showMagnetLevel);
}

namespace {

void playClick() {
    if (auto* s = SoundController::Static.get()) s->PlayClickSound();
}

}  // namespace

// A save without these keys reads as 0, so a first visit shows "0" and no magnet marks.
void PurchaseItems::start() {
    if (auto* t = NitrousCountTxt.get()) t->text = std::to_string(world().store().GetInt("NitrousCount", 0));
    showMagnetLevel(world().store().GetInt("MagnetCount", 0));
}

// The release that opened the shop is not one of the shop's own.
void PurchaseItems::onEnable() { opened_.mark(world()); }

void PurchaseItems::showMagnetLevel(int level) {
    if (level < 0 || level > kMagnetTop) return;
    // The list needs one entry for each level up to kMagnetTop, because the loop indexes it up to
    // that bound. Level 2 shows entries 0 and 1 and hides 2 and 3; level 0 hides them all.
    const ls::Ref<ls::Object>* marks[] = {&MagnetPower1, &MagnetPower2, &MagnetPower3, &MagnetPower4};
    for (int k = 0; k < kMagnetTop; ++k)
        if (auto* o = marks[k]->get()) o->setActive(k < level);
}

// A miss leaves the previous name in hitObjName, so callers must stop on false or they would act
// on an old target.
bool PurchaseItems::castAt(ls::vec3 position) {
    ls::RaycastHit hit;
    if (!objectpick::pick(world(), Cam, position, objectpick::kUnlimited, hit)) return false;
    hitObjName = objectpick::hitName(hit);
    return true;
}

void PurchaseItems::update() {
    if (opened_.swallow(world())) return;
    auto& in = world().input();
    const ls::vec3 pointer(in.mousePosition(), 0);
    // The release goes first, so if both edges fall in one frame the look set by the new press is
    // not reset at once.
    if (in.getMouseButtonUp(0)) released(pointer);
    if (in.getMouseButtonDown(0)) pressed(pointer);
}

void PurchaseItems::released(ls::vec3 position) {
    // Looks are restored before the ray is cast, so a button does not stay pressed when the
    // pointer slid off it and the release hits nothing.
    objectpick::setLook(BuyNitrousRender, BuyNitrousTexture, 0);
    objectpick::setLook(BuyMagnetRender, BuyMagnetTexture, 0);
    objectpick::setLook(BackRender, BackTexture, 0);
    if (!castAt(position)) return;
    auto& store = world().store();
    auto* wallet = TotalCoins::staticInstance.get();
    if (hitObjName == "BuyNitrous") {
        // A missing wallet counts as too poor. A balance equal to the price is enough: at the
        // default cost, 200 coins buy one unit.
        if (!wallet || wallet->getCoinCount() < NitrousCost) return;
        const int count = store.GetInt("NitrousCount", 0);
        if (count == kNitrousFull) return;
        // The count and the price reach the saves together or not at all.
        ls::SettingsStore::Group purchase(store);
        // The group lasts to the end of this branch, so the count and the wallet's deduction both
        // fall within it. Keep them in this scope when changing the steps.
        store.SetInt("NitrousCount", count + 1);
        if (auto* t = NitrousCountTxt.get()) t->text = std::to_string(count + 1);
        wallet->deductCoins(NitrousCost);
    } else if (hitObjName == "BackBtn") {
        if (auto* o = mainmenu.get()) o->setActive(true);
        if (auto* o = Storemenu.get()) o->setActive(false);
    } else if (hitObjName == "BuyMagnet") {
        world().log().debug("hit Obj");
        const int level = store.GetInt("MagnetCount", 0);
        // Level 3 passes and is stored as 4, the highest level showMagnetLevel() accepts; level 4
        // stops here with no coins spent.
        if (!wallet || wallet->getCoinCount() < MagnetCost || level > kMagnetTop - 1) return;
        world().log().debug("Magnet activated");
        ls::SettingsStore::Group purchase(store);
        store.SetInt("MagnetCount", level + 1);
        wallet->deductCoins(MagnetCost);
        showMagnetLevel(level + 1);
    } else if (hitObjName == "OkayBtn") {
        // Nothing to confirm: every purchase is kept the moment it is made. Say so.
        objectpick::notice(world(), Say::PurchasesSaved);
    }
}

// Feedback only, nothing is bought here. "OkayBtn" has no pressed look, so pressing it changes
// nothing until the release.
void PurchaseItems::pressed(ls::vec3 position) {
    if (!castAt(position)) return;
    if (hitObjName == "BuyNitrous") {
        playClick();
        objectpick::setLook(BuyNitrousRender, BuyNitrousTexture, 1);
    } else if (hitObjName == "BackBtn") {
        objectpick::setLook(BackRender, BackTexture, 1);
    } else if (hitObjName == "BuyMagnet") {
        playClick();
        objectpick::setLook(BuyMagnetRender, BuyMagnetTexture, 1);
    }
}
