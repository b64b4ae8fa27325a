/*
 * Pages through the bikes by pointer clicks and offers either play or buy for the one shown.
 * update turns a press into MouseDown, which gives sound and the pressed look, and a release into
 * MouseUp, which acts on the object under the pointer. Paging moves the static BIKEIndex, swaps
 * the model and refills the panel. Ownership comes from flags in the store and the balance from
 * the TotalCoins wallet. Buying only hands the price to the popup and opens it; no coins are taken
 * here.
 */
#include "garage/BIKESelection.h"

#include "core/TotalCoins.h"
#include "sound/SoundController.h"
#include "garage/buyPopUP.h"
#include "i18n/Texts.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

int BIKESelection::BIKEIndex = 0;

LS_REGISTER_COMPONENT(BIKESelection, ls::Behaviour)

void BIKESelection::reflect(ls::TypeBuilder<BIKESelection>& t) {
    t.staticField("BIKEIndex", &BIKESelection::BIKEIndex)
        .field("uiCamera", &BIKESelection::uiCamera)
        .field("buttonRenders", &BIKESelection::buttonRenders)
        .field("buttonTexture", &BIKESelection::buttonTexture)
        .field("buyButton", &BIKESelection::buyButton)
        .field("playButton", &BIKESelection::playButton)
        .field("buyPopUp", &BIKESelection::buyPopUp)
        .field("InAPPMenu", &BIKESelection::InAPPMenu)
        .field("loadingLevelObj", &BIKESelection::loadingLevelObj)
        .field("menuObj", &BIKESelection::menuObj)
        .field("BIKEMeshObjs", &BIKESelection::BIKEMeshObjs)
        .field("BIKESpeedDisplayText", &BIKESelection::BIKESpeedDisplayText)
        .field("BIKEPriceDisplayText", &BIKESelection::BIKEPriceDisplayText)
        .field("headingText", &BIKESelection::headingText)
        .op("showNextBIKE", &BIKESelection::showNextBIKE)
        .op("showPreviousBIKE", &BIKESelection::showPreviousBIKE)
        .op("showBIKEINFO", &BIKESelection::showBIKEINFO)
        .op("purchaseBIKEs", &BIKESelection::purchaseBIKEs)
        .op("MouseDown", &BIKESelection::MouseDown)
        .op("MouseUp", &BIKESelection::MouseUp);
}

namespace {

// The texts are shown exactly as they stand, spaces included.
const BIKESelection::Bike kBikes[BIKESelection::kBikeCount] = {
    {"MODEL : Hunter ", "Top speed : 120 kmh", "PRice  :    FREE ", 0},
    {"MODEL : Eagle", "Top speed : 130 kmh", "PRice  :     1000 ", 1000},
    {"MODEL : Racer ", "Top speed : 130 kmh", "PRice  :     3000 ", 3000},
    {"MODEL : Racer-X", "Top speed : 140 kmh", "PRice  :     4000 ", 4000},
    {"MODEL : F1-Bike", "Top speed : 160 kmh", "PRice  :     5000 ", 5000},
    {"MODEL : Truck", "Top speed : 180 kmh", "PRice  :     7000 ", 6000},
};

// The same panel's texts for a player who reads Chinese (the prices as the panel above shows them).
struct BikeTexts {
    const char* model;
    const char* topSpeed;
    const char* price;
};
// Must keep the order of kBikes, since one index reads both tables.
const BikeTexts kBikesChinese[BIKESelection::kBikeCount] = {
    {"车型：猎手", "最高速度：120 公里/小时", "价格：免费"},
    {"车型：雄鹰", "最高速度：130 公里/小时", "价格：1000"},
    {"车型：赛手", "最高速度：130 公里/小时", "价格：3000"},
    {"车型：赛手-X", "最高速度：140 公里/小时", "价格：4000"},
    {"车型：F1 赛车", "最高速度：160 公里/小时", "价格：5000"},
    {"车型：卡车", "最高速度：180 公里/小时", "价格：7000"},
};

// Position k here belongs to buttonRenders[k], so the scene's list must follow this order for the
// right button to look pressed.
const char* const kButtons[] = {"next", "previous", "play", "buyBIKE", "wwq"};

// A reference that gives no object is skipped, so a scene may leave some of them unset.
void setActive(const ls::Ref<ls::Object>& o, bool on) {
    if (auto* p = o.get()) p->setActive(on);
}

void setText(const ls::Ref<ls::TextMesh>& t, const char* text) {
    if (auto* p = t.get()) p->text = text;
}

}  // namespace

// The index is not checked: callers must pass 0 to kBikeCount - 1.
const BIKESelection::Bike& BIKESelection::bike(int index) { return kBikes[index]; }

// Bike 2 gives "isBIKE2Purchased", and a stored 1 means bought. Changing this form would orphan
// the purchases already in a player's store.
std::string BIKESelection::purchaseKey(int index) { return "isBIKE" + std::to_string(index) + "Purchased"; }

// A garage opened afresh (after a run, say) shows the bike still chosen, not the scene's first.
void BIKESelection::start() {
    // An index without a model leaves the scene as it was set up; an empty model list ends here
    // too.
    if (BIKEIndex < 0 || BIKEIndex >= int(BIKEMeshObjs.size())) return;
    showModel();
    showBIKEINFO();
}

void BIKESelection::onEnable() {
    // Marked before the early return below, so that update ignores the opening click for bike 0 as
    // well.
    opened_.mark(world());
    if (BIKEIndex == 0) return;
    // Read again on each enabling, so a purchase stored while this panel was inactive brings up
    // the play button.
    showOwnedButtons(world().store().GetInt(purchaseKey(BIKEIndex), 0) == 1);
}

void BIKESelection::update() {
    // Drops the whole frame's input, Back and shortcuts included, in the opening frame and in the
    // frame that releases a press held since then.
    if (opened_.swallow(world())) return;
    auto& in = world().input();
    const ls::vec3 pointer(in.mousePosition(), 0);
    if (in.getMouseButtonDown(0)) MouseDown(pointer);
    if (in.getMouseButtonUp(0)) MouseUp(pointer);
    if (in.getBackUp()) {
        setActive(menuObj, true);
        object().setActive(false);
    }
    // Developer shortcuts, off unless the setting turns them on: P adds coins, Q erases the store
    // (the first press only asks).
    if (!world().config().getBool("developerShortcuts", false)) return;
    auto* wallet = TotalCoins::staticInstance.get();
    // The shortcuts need a live wallet; without one the keys do nothing.
    if (!wallet) return;
    if (in.getKeyDown("P")) wallet->AddCoins(999999);
    if (in.getKeyDown("Q")) wallet->EraseAfterAsking("Q");
}

// Gives feedback only; the action waits for the release. The click sounds for whatever object the
// ray meets, button or not.
void BIKESelection::MouseDown(ls::vec3 position) {
    if (!objectpick::pick(world(), uiCamera, position, objectpick::kRayLength, hit)) return;
    if (auto* s = SoundController::Static.get()) s->PlayClickSound();
    const std::string& name = objectpick::hitName(hit);
    world().log().debug("mouse hit on " + name);
    for (size_t k = 0; k < std::size(kButtons); ++k)
        if (name == kButtons[k] && k < buttonRenders.size()) objectpick::setLook(buttonRenders[k], buttonTexture, 1);
}

void BIKESelection::MouseUp(ls::vec3 position) {
    // Restores the normal looks before the pick, so a release over empty space also clears a
    // pressed button.
    for (const auto& r : buttonRenders) objectpick::setLook(r, buttonTexture, 0);
    if (!objectpick::pick(world(), uiCamera, position, objectpick::kRayLength, hit)) return;
    // The object under the release decides; where the press began is not compared.
    const std::string& name = objectpick::hitName(hit);
    if (name == "next") {
        showNextBIKE();
    } else if (name == "previous") {
        showPreviousBIKE();
    } else if (name == "play") {
        setActive(loadingLevelObj, true);
        object().setActive(false);
    } else if (name == "buyBIKE") {
        purchaseBIKEs();
    } else if (name == "wwq") {
        objectpick::notice(world(), Say::BikePagingHelp);
    }
}

void BIKESelection::showNextBIKE() {
    ++BIKEIndex;
    // With six models, next from 5 reaches 6 and wraps to 0.
    if (BIKEIndex > int(BIKEMeshObjs.size()) - 1) BIKEIndex = 0;
    showModel();
    showBIKEINFO();
}

void BIKESelection::showPreviousBIKE() {
    --BIKEIndex;
    // With six models, previous from 0 reaches -1 and wraps to 5. An empty list leaves -1, which
    // showModel and showBIKEINFO both ignore.
    if (BIKEIndex < 0) BIKEIndex = int(BIKEMeshObjs.size()) - 1;
    showModel();
    showBIKEINFO();
}

void BIKESelection::showModel() {
    // Hides every model first, so the one shown before needs no tracking.
    for (const auto& m : BIKEMeshObjs) setActive(m, false);
    if (BIKEIndex >= 0 && size_t(BIKEIndex) < BIKEMeshObjs.size()) setActive(BIKEMeshObjs[size_t(BIKEIndex)], true);
}

void BIKESelection::showOwnedButtons(bool owned) {
    // The one to show first, then the other hidden.
    setActive(owned ? playButton : buyButton, true);
    setActive(owned ? buyButton : playButton, false);
}

void BIKESelection::showBIKEINFO() {
    // Paging is bounded by the model list but the texts by the table, so this check keeps a longer
    // list from reading past kBikes.
    if (BIKEIndex < 0 || BIKEIndex >= kBikeCount) return;
    const Bike& b = kBikes[BIKEIndex];
    const BikeTexts t = playerReadsChinese() ? kBikesChinese[BIKEIndex] : BikeTexts{b.model, b.topSpeed, b.price};
    setText(headingText, t.model);
    setText(BIKESpeedDisplayText, t.topSpeed);
    setText(BIKEPriceDisplayText, t.price);
    // Bike 0 is free and counts as owned without a store entry.
    showOwnedButtons(BIKEIndex == 0 || world().store().GetInt(purchaseKey(BIKEIndex), 0) == 1);
}

void BIKESelection::purchaseBIKEs() {
    // Starts at 1 because bike 0 is never for sale.
    if (BIKEIndex < 1 || BIKEIndex >= kBikeCount) return;
    auto* wallet = TotalCoins::staticInstance.get();
    if (!wallet) return;
    const int cost = kBikes[BIKEIndex].cost;
    // An exact balance is enough: 1000 coins open the popup for bike 1, while 999 open InAPPMenu.
    // The balance is the one the wallet last read.
    if (wallet->totalCoins >= cost) {
        // The price is set before the popup is activated, so it is in place when the popup's own
        // code runs.
        buyPopUP::BIKECost = cost;
        setActive(buyPopUp, true);
    } else {
        setActive(InAPPMenu, true);
    }
}
