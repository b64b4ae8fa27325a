/*
 * Fills the panel shown while a run loads. Enabling the panel resets it to a plain sign with a
 * full bar; showRun then brings in the picture, goal and tip and starts the timed bar, which
 * update moves on. The bar only measures time and does not follow the real progress of the load.
 */
#include "menu/LoadingScreen.h"

#include "core/PlayerSettings.h"
#include "core/RunSettings.h"
#include "i18n/Texts.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

LS_REGISTER_COMPONENT(LoadingScreen, ls::Behaviour)

void LoadingScreen::reflect(ls::TypeBuilder<LoadingScreen>& t) {
    t.field("pictures", &LoadingScreen::pictures)
        .field("details", &LoadingScreen::details)
        .field("goal", &LoadingScreen::goal)
        .field("hint", &LoadingScreen::hint)
        .field("bar", &LoadingScreen::bar);
}

namespace {

// The tip for the way the player steers; every other level tells of close calls instead.
Say tipFor(int level) {
    // Level 2 gets the close-call tip, and level 3 the one for the steering in use.
    if (level % 2 == 0) return Say::TipCloseCalls;
    switch (PlayerSettings::current().steering) {
    case PlayerSettings::Steering::Buttons: return Say::TipSteerButtons;
    case PlayerSettings::Steering::Keys: return Say::TipSteerKeys;
    // Leaves the switch for the return below, which also serves any value without a case.
    case PlayerSettings::Steering::Tilt: break;
    }
    return Say::TipSteerTilt;
}

}  // namespace

// Shown on its own (the menu opening), the panel is a plain loading sign: the run's details wait
// for showRun.
void LoadingScreen::onEnable() {
    if (ls::Object* d = details.get()) d->setActive(false);
    // A wait of 0 makes update draw the bar full.
    waited_ = wait_ = 0;
}

void LoadingScreen::update() {
    waited_ += world().time().deltaTime;
    // The test on wait_ avoids a division by zero. With a wait of 6, the bar stands at 0.25 after
    // 1.5 seconds, and the clamp holds it at 1 if the load takes longer.
    if (ls::Image* b = bar.get()) b->fillAmount = wait_ > 0 ? std::clamp(waited_ / wait_, 0.0f, 1.0f) : 1.0f;
}

// Call this after the panel has been activated: onEnable hides the details and clears the wait,
// which would undo a call made before it.
void LoadingScreen::showRun(int environment, int mode, int level, float seconds) {
    waited_ = 0;
    wait_ = seconds;
    if (ls::Object* d = details.get()) d->setActive(true);
    for (size_t k = 0; k < pictures.size(); ++k)
        if (ls::Object* p = pictures[k].get()) p->setActive(int(k) == environment);
    if (ls::Text* g = goal.get()) {
        const EnvironmentInfo* env = environmentAt(environment);
        if (mode == kEndlessMode && env) {
            // The goal is the stored pair raised by 100 coins and 5 close calls. Stored values of
            // 300 and 10 ask for 400 and 15; with nothing stored the goal is 100 and 5.
            auto& store = world().store();
            g->text = say(Say::EndlessGoal, {std::to_string(store.GetInt(env->endlessCoinKey, 0) + 100),
                                             std::to_string(store.GetInt(env->endlessCloseCallKey, 0) + 5)});
        } else {
            // The seconds are cut to a whole number, so 90.5 would read as 90.
            g->text = say(mode == kFuelMode ? Say::LoadingGoalFuel : Say::LoadingGoalTimed,
                          {std::to_string(level), std::to_string(levelCoinTarget(level)), std::to_string(int(levelSeconds(level)))});
        }
    }
    if (ls::Text* h = hint.get()) h->text = say(tipFor(level));
    // Sets the bar for the new wait at once, so it does not stay full until the next update.
    update();
}
