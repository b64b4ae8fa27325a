/*
 * Runs the results screen as a chain of timed steps, each set off by the one before: onEnable
 * counts up the coins, startDistanceCount the distance, BestDistance settles the record and
 * showButtons brings in the buttons. The run's figures come from statics of GamePlayController and
 * playerBIKEControl; the coin total and the record go to the settings store. The flag isMusic ties
 * the chain to a ticking routine that plays alongside until BestDistance clears it. From enabling
 * to buttons takes about 0.1 + 1 + 0.5 = 1.6 s.
 */
#include "hud/EndScoreDisplayer.h"

#include "core/RunSettings.h"
#include "i18n/Texts.h"
#include "sound/SoundController.h"
#include "host/ADManager.h"
#include "platform/SettingsStore.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "rider/playerBIKEControl.h"
#include "run/GamePlayController.h"

#include <cmath>
#include <string>

// Belongs to the class, not to one screen. It is raised with a null sender, so a handler must not
// use the sender untested.
ls::Event<ls::Object*, const ls::EventArgs&> EndScoreDisplayer::showFullScreenAd;

LS_REGISTER_COMPONENT(EndScoreDisplayer, ls::Behaviour)

void EndScoreDisplayer::reflect(ls::TypeBuilder<EndScoreDisplayer>& t) {
    // Tweens and invoke name these operations as strings, so renaming one here without changing
    // the string there breaks the chain of steps.
    t.field("coinsText", &EndScoreDisplayer::coinsText)
        .field("distancetext", &EndScoreDisplayer::distancetext)
        .field("bestDistanceText", &EndScoreDisplayer::bestDistanceText)
        .field("coins", &EndScoreDisplayer::coins)
        .field("playAgainButton", &EndScoreDisplayer::playAgainButton)
        .field("mainMenuButton", &EndScoreDisplayer::mainMenuButton)
        .field("FbButton", &EndScoreDisplayer::FbButton)
        .field("NewSticker", &EndScoreDisplayer::NewSticker)
        .field("playagain", &EndScoreDisplayer::playagain)
        .field("mainmenu", &EndScoreDisplayer::mainmenu)
        .field("nextResume", &EndScoreDisplayer::nextResume)
        .field("Coinsound", &EndScoreDisplayer::Coinsound)
        .field("isMusic", &EndScoreDisplayer::isMusic)
        .field("combatText", &EndScoreDisplayer::combatText)
        .op("changeCoinText", &EndScoreDisplayer::changeCoinText)
        .op("startDistanceCount", &EndScoreDisplayer::startDistanceCount)
        .op("changeDistanceText", &EndScoreDisplayer::changeDistanceText)
        .op("BestDistance", &EndScoreDisplayer::BestDistance)
        .op("showButtons", &EndScoreDisplayer::showButtons)
        .staticEvent("showFullScreenAd", &EndScoreDisplayer::showFullScreenAd);
}

namespace {
const ls::Color kRed{1, 0, 0, 1};

// Counts show whole numbers; a half goes to the even neighbour.
std::string rounded(float v) { return std::to_string(static_cast<long long>(std::nearbyint(v))); }
}  // namespace

void EndScoreDisplayer::onEnable() {
    ADManager::requestInsertDelay(*this);
    // The offsets are relative and along the button's own axes, so the result depends on where the
    // button stood.
    if (auto* b = playAgainButton.get()) b->transform().translate({40, 0, 0}, ls::Space::Self);
    if (auto* b = mainMenuButton.get()) b->transform().translate({-40, 0, 0}, ls::Space::Self);
    if (auto* b = FbButton.get()) b->transform().translate({40, 0, 0}, ls::Space::Self);
    if (auto* t = coinsText.get()) t->text = "0";
    if (auto* t = distancetext.get()) t->text = "0";
    if (auto* t = combatText.get())
        t->text = say(Say::CombatResults, {std::to_string(playerBIKEControl::TotalDestryedhelies),
                                           std::to_string(playerBIKEControl::TotalDestryedcars)});

    // Starts from the coins field, not from the "0" written above. The time is fixed, so a larger
    // amount counts faster, not longer.
    ls::tween::valueTo(object())
        .from(coins)
        .to(float(GamePlayController::collectedCoinsCounts))
        .time(0.1f)
        .delay(0)
        .ease(ls::Ease::EaseInOutCubic)
        .onUpdate("changeCoinText")
        .onComplete("startDistanceCount")
        .start();
    // The delay lets the turn to red begin just after both counts, which end at about 0.1 + 1 =
    // 1.1 s.
    if (auto* t = coinsText.get()) ls::tween::colorTo(t->object()).color(kRed).time(1).delay(1.2f).start();

    auto& store = world().store();
    // Added in full at once, so the stored total does not depend on the animation reaching its
    // end.
    store.AddInt("TotalCoins", GamePlayController::collectedCoinsCounts);

    if (auto* s = SoundController::Static.get())
        if (auto* bg = s->BgSoundsObj.get()) bg->setActive(false);

    // Set before the routine is started, because coinTicks tests the flag first and could end
    // without a tick.
    isMusic = true;
    startRoutine(coinTicks());
}

// Ticks about every 0.1 s through the 1.1 s or so of both counts, roughly eleven times. The loop
// ends by itself only when isMusic is cleared, which BestDistance does; without a Coinsound it
// runs on silently.
ls::Routine EndScoreDisplayer::coinTicks() {
    // The test comes before the wait, so one more tick can follow the end of the count.
    while (isMusic) {
        co_await ls::wait(0.1);
        if (auto* s = Coinsound.get()) s->play();
    }
}

// Called with the tween's in-between values, so the hit sound follows the updates, not the number
// of coins.
void EndScoreDisplayer::changeCoinText(float newValue) {
    if (auto* t = coinsText.get()) t->text = rounded(newValue);
    if (auto* s = SoundController::Static.get()) s->playCoinHit();
}

void EndScoreDisplayer::startDistanceCount() {
    ls::tween::valueTo(object())
        .from(0)
        .to(float(GamePlayController::distanceTravelled))
        .time(1)
        .ease(ls::Ease::EaseInOutCubic)
        .onUpdate("changeDistanceText")
        .onComplete("BestDistance")
        .start();
    if (auto* s = SoundController::Static.get()) s->PlayPowerPickUp();
    if (auto* t = distancetext.get()) {
        ls::tween::colorTo(t->object()).color(kRed).time(1).start();
        t->color = kRed;
    }
}

// Halves go to the even neighbour here too: 1234.5 is shown as "1234m".
void EndScoreDisplayer::changeDistanceText(float newValue) {
    if (auto* s = SoundController::Static.get()) s->playCoinHit();
    if (auto* t = distancetext.get()) t->text = rounded(newValue) + "m";
}

// Only a strictly greater count is a new record: with 40 stored, a run of 40 changes nothing,
// while 41 shows the sticker and is stored. With nothing stored the default is 0, so a run without
// coins sets no record.
void EndScoreDisplayer::BestDistance() {
    isMusic = false;
    auto& store = world().store();
    // The record is the run's coin count; the key keeps the name of the distance.
    if (store.GetInt("BestDistance", 0) < GamePlayController::collectedCoinsCounts) {
        if (auto* n = NewSticker.get()) {
            n->setActive(true);
            ls::tween::scaleTo(*n).scale({3, 3, 3}).time(0.5f).start();
        }
        if (auto* cam = ls::Camera::main(world()))
            ls::tween::punchRotation(cam->object()).amount({0.3f, 0.3f, 0.3f}).time(0.5f).start();
        store.SetInt("BestDistance", GamePlayController::collectedCoinsCounts);
    }
    // Read back after the save above, so a new record is the figure shown.
    if (auto* t = bestDistanceText.get()) {
        t->text = std::to_string(store.GetInt("BestDistance", 0));
        t->color = kRed;
    }
    invoke("showButtons", 0.5f);
}

void EndScoreDisplayer::showButtons() {
    if (auto* s = SoundController::Static.get()) s->PlaySlider();
    // Raised before the button groups are switched on, so handlers run ahead of that.
    if (showFullScreenAd.hasHandlers()) showFullScreenAd.raise(nullptr, ls::EventArgs{});
    for (auto* group : {&mainmenu, &nextResume, &playagain})
        for (auto& o : *group)
            if (auto* p = o.get()) p->setActive(true);
    // Level 3 of a normal run stops here; level 1, or level 3 in endless mode, goes on to place
    // the first playagain entry.
    if (RunSettings::CurrentLevel >= 2 && !RunSettings::endless) return;
    if (!playagain.empty())
        if (auto* p = playagain[0].get())
            if (auto* rt = p->getComponent<ls::RectTransform>()) rt->anchoredPosition = {55.5f, -75};
    if (playagain.size() > 1)
        if (auto* p = playagain[1].get()) p->setActive(true);
}
