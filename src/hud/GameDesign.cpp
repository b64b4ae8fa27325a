#include "hud/GameDesign.h"

#include "core/RunState.h"
#include "core/RunSettings.h"
#include "i18n/Texts.h"
#include "garage/BIKESelection.h"
#include "host/ADManager.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"
#include "rider/BIKECamera.h"
#include "rider/NitrousIndicator.h"
#include "rider/StopTyreSript.h"
#include "rider/playerBIKEControl.h"
#include "run/GamePlayController.h"
#include "hud/UIControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

ls::Event<> GameDesign::watchReplay;

LS_REGISTER_COMPONENT(GameDesign, ls::Behaviour)

void GameDesign::reflect(ls::TypeBuilder<GameDesign>& t) {
    t.field("pausePanel", &GameDesign::pausePanel)
        .field("hudPanel", &GameDesign::hudPanel)
        .field("DistancePanel", &GameDesign::DistancePanel)
        .field("nitrousobject", &GameDesign::nitrousobject)
        .field("clock_user_can_see", &GameDesign::clock_user_can_see)
        .field("HealthBox", &GameDesign::HealthBox)
        .field("Health_remaing", &GameDesign::Health_remaing)
        .field("_clock", &GameDesign::_clock)
        .field("Startmessagepanel", &GameDesign::Startmessagepanel)
        .field("TargetDetail", &GameDesign::TargetDetail)
        .field("CompletePanel", &GameDesign::CompletePanel)
        .field("FailPanel", &GameDesign::FailPanel)
        .field("Score", &GameDesign::Score)
        .field("RatePopUp", &GameDesign::RatePopUp)
        .field("bike", &GameDesign::bike)
        .field("QuadBackBox", &GameDesign::QuadBackBox)
        .field("garageBikes", &GameDesign::garageBikes)
        .field("objt", &GameDesign::objt)
        .field("watch", &GameDesign::watch)
        .field("hel", &GameDesign::hel)
        .staticField("isBrakesOn", &GameDesign::isBrakesOn)
        .staticField("timeend", &GameDesign::timeend)
        .staticField("isLevelcomplete", &GameDesign::isLevelcomplete)
        .staticEvent("watchReplay", &GameDesign::watchReplay)
        .op("StartPanel", &GameDesign::StartPanel)
        .op("PauseGame", &GameDesign::PauseGame)
        .op("resumeGame", &GameDesign::resumeGame)
        .op("Tell_time", &GameDesign::Tell_time)
        .op("MissionComplete", &GameDesign::MissionComplete)
        .op("MissionFail", &GameDesign::MissionFail)
        .op("ClosePopUpMenu", &GameDesign::ClosePopUpMenu)
        .op("RateUs", &GameDesign::RateUs)
        .op("Buttons", &GameDesign::Buttons)
        .op("brakePress", &GameDesign::brakePress)
        .op("brakeRelease", &GameDesign::brakeRelease)
        .op("NOSPress", &GameDesign::NOSPress)
        .op("NOSRelease", &GameDesign::NOSRelease);
}

namespace {

void setActive(const ls::Ref<ls::Object>& o, bool on) {
    if (auto* p = o.get()) p->setActive(on);
}

bool shown(const ls::Ref<ls::Object>& o) {
    auto* p = o.get();
    return p && p->activeInHierarchy();
}

UIControl* controls() { return UIControl::Static.get(); }

void activateAt(const std::vector<ls::Ref<ls::Object>>& list, int index) {
    if (index >= 0 && size_t(index) < list.size()) setActive(list[size_t(index)], true);
}

}  // namespace

void GameDesign::awake() {
    // The intro states the controller's target, so let the controller settle it first whichever
    // of the two is enabled first.
    if (ls::Object* gc = world().findPath("//GameController"))
        if (auto* controller = gc->getComponent<GamePlayController>()) controller->settleTarget();
    StartPanel();
}

void GameDesign::onEnable() {
    world().focusChanged.add(this, [this](ls::FocusChange& change) { onFocusChanged(change); });
}

void GameDesign::onDisable() { world().focusChanged.removeOwner(this); }

void GameDesign::onFocusChanged(ls::FocusChange& change) {
    if (change.focused) return;
    // A run pauses on its own pause panel, and the player resumes from there. As with the back
    // key, there is nothing to pause once the run is over, already paused or still at its intro.
    change.handled = true;
    if (world().time().timeScale == 0 || shown(FailPanel) || shown(CompletePanel) || shown(pausePanel)) return;
    PauseGame();
}

void GameDesign::StartPanel() {
    isBrakesOn = true;
    setActive(hudPanel, false);
    setActive(DistancePanel, false);
    world().audio().setPaused(true);
    if (auto* t = TargetDetail.get()) {
        const EnvironmentInfo* env = environmentAt(RunSettings::Environment);
        if (RunSettings::endless && env) {
            auto& store = world().store();
            t->text = say(Say::EndlessGoal, {std::to_string(store.GetInt(env->endlessCoinKey, 0) + 100),
                                             std::to_string(store.GetInt(env->endlessCloseCallKey, 0) + 5)});
        } else {
            t->text = say(Say::LevelGoal, {std::to_string(GamePlayController::target)});
        }
    }
    setActive(Startmessagepanel, true);
    world().time().timeScale = 0;
}

void GameDesign::start() {
    world().audio().setPaused(false);
    timeend = false;
    isLevelcomplete = false;
    const int level = RunSettings::CurrentLevel;
    watch = levelSeconds(level);
    hel = watch;
    if (auto* g = Health_remaing.get()) g->fillAmount = 1;
    if (garageBikes.empty()) {
        activateAt(bike, RunSettings::Quads);
        activateAt(QuadBackBox, RunSettings::Quads);
    } else {
        // The garage's scenes ride the bike chosen there instead of a menu vehicle model.
        activateAt(garageBikes, BIKESelection::BIKEIndex);
    }
    if (auto* o = objt.get()) o->object().setActive(false);
    if (RunSettings::timed) {
        setActive(clock_user_can_see, true);
        setActive(HealthBox, false);
    } else if (RunSettings::fuel) {
        setActive(HealthBox, true);
        setActive(clock_user_can_see, false);
    } else if (RunSettings::endless) {
        watch = 1000000000.0f;
        setActive(clock_user_can_see, false);
        setActive(HealthBox, false);
    }
}

void GameDesign::update() {
    // Escape pauses and resumes; a gamepad's B brakes in the ride and only backs out of the pause.
    // While the settings screen is open over the pause, the back belongs to it.
    ls::Input& in = world().input();
    const bool back = in.getKeyDown("Escape") || (shown(pausePanel) && in.getBackDown());
    if (!shown(FailPanel) && !shown(CompletePanel) && back && !SettingsScreenState::ownsEscape(world())) {
        if (!shown(pausePanel))
            PauseGame();
        else
            resumeGame();
    }
    if (auto* g = Health_remaing.get()) g->fillAmount = std::clamp(watch / hel, 0.0f, 1.0f);
    if (watch >= 0 && !GamePlayController::isGameEnded) watch -= world().time().deltaTime;
    if (watch <= 0) {
        timeend = true;
        StopTyreSript::TryeAnimation = false;
        // Left behind where it stands, so the rider runs into it and the run ends. A run that is
        // already over (complete or failed) needs no obstacle, and it would stand in the results.
        if (auto* o = objt.get(); o && !shown(CompletePanel) && !shown(FailPanel)) {
            o->object().setParent(nullptr, true);
            o->object().setActive(true);
        }
    }
    Tell_time();
}

void GameDesign::Tell_time() {
    const float minutes = watch / 60 >= 0 ? std::floor(watch / 60) : 0;
    // Rounded half away from zero; a clock a hair below zero reads 00, not -00.
    long long seconds = std::llround(std::fmod(watch, 60.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld : %s%02lld", std::llround(minutes), seconds < 0 ? "-" : "",
                  seconds < 0 ? -seconds : seconds);
    if (auto* t = _clock.get()) t->text = buf;
}

// The clock and the gauge go with the heads-up display once the run is over; the countdown itself
// runs on as before.
void GameDesign::hideCountdown() {
    setActive(clock_user_can_see, false);
    setActive(HealthBox, false);
}

void GameDesign::requestInterstitial() { ADManager::requestInsertDelay(*this); }

void GameDesign::PauseGame() {
    requestInterstitial();
    setActive(hudPanel, false);
    setActive(DistancePanel, false);
    isBrakesOn = true;
    auto& time = world().time();
    time.timeScale = 1;
    time.fixedDeltaTime = time.timeScale * 0.002f;
    // One pause menu, whichever control opened it: the ride's controls go while it shows, and it
    // takes the intro's place (starting from the pause menu starts the run, as the intro would).
    if (auto* c = controls()) c->showRideControls(false);
    setActive(Startmessagepanel, false);
    // The endless goal panel gives way too; resuming rides on, as its own continue would.
    if (ls::Object* gc = world().find("GameController"))
        if (auto* controller = gc->getComponent<GamePlayController>()) setActive(controller->endlessTargetPenal, false);
    setActive(pausePanel, true);
    world().audio().setPaused(true);
    time.timeScale = 0;
}

void GameDesign::resumeGame() {
    auto& time = world().time();
    time.timeScale = 1;
    requestInterstitial();
    setActive(hudPanel, true);
    setActive(DistancePanel, true);
    isBrakesOn = false;
    setActive(pausePanel, false);
    setActive(Startmessagepanel, false);
    if (auto* c = controls()) c->showRideControls(true);
    time.fixedDeltaTime = time.timeScale * 0.002f;
    world().audio().setPaused(false);
}

void GameDesign::stopRider() {
    ls::Object* rider = world().findWithTag("Player");
    if (!rider) return;
    if (auto* bike = rider->getComponent<playerBIKEControl>()) bike->carSpeed = 0;
    if (auto* box = rider->getComponent<ls::BoxCollider>()) box->setEnabled(false);
}

void GameDesign::MissionComplete() {
    stopRider();
    if (auto* c = controls()) c->endRide();
    hideCountdown();
    setActive(Score, true);
    setActive(hudPanel, false);
    setActive(nitrousobject, false);
    setActive(DistancePanel, false);
    setActive(CompletePanel, true);
}

void GameDesign::MissionFail() {
    if (auto* c = controls()) c->endRide();
    hideCountdown();
    setActive(nitrousobject, false);
    setActive(Score, true);
    setActive(hudPanel, false);
    setActive(DistancePanel, false);
    setActive(FailPanel, true);
}

void GameDesign::ClosePopUpMenu() {
    setActive(RatePopUp, false);
    MissionComplete();
}

void GameDesign::RateUs() { world().store().SetInt("RatedApp", 1); }

void GameDesign::Buttons(std::string BtnName) {
    auto& time = world().time();
    auto& store = world().store();
    auto& scenes = world().scenes();
    if (BtnName == "camera") {
        if (auto* cam = BIKECamera::Static.get()) cam->ChangeCamera();
    } else if (BtnName == "home") {
        requestInterstitial();
        time.timeScale = 1;
        store.SetInt("distance", 0);
        scenes.loadScene(kMainMenuScene);
        world().audio().setPaused(true);
    } else if (BtnName == "retry") {
        requestInterstitial();
        time.timeScale = 1;
        store.SetInt("distance", 0);
        scenes.loadScene(scenes.currentIndex());
        world().audio().setPaused(true);
    } else if (BtnName == "award") {
        time.timeScale = 1;
        store.SetInt("distance", GamePlayController::distanceTravelled);
        // The player sees what the award did, and where it holds: only "PLAY AGAIN" keeps the
        // stored distance; home, retry and next clear it.
        if (auto* ad = ADManager::_instance.get())
            ad->androidToast(say(Say::RewardLowersTarget, {std::to_string(GamePlayController::distanceTravelled)}));
    } else if (BtnName == "replay") {
        if (watchReplay.hasHandlers())
            watchReplay.raise();
        else if (auto* ad = ADManager::_instance.get())
            ad->androidToast(say(Say::NoReplayKept));
    } else if (BtnName == "next") {
        time.timeScale = 1;
        store.SetInt("distance", 0);
        isLevelcomplete = true;
        scenes.loadScene(kMainMenuScene);
        world().audio().setPaused(true);
    }
}

void GameDesign::brakePress() { isBrakesOn = true; }

void GameDesign::brakeRelease() { isBrakesOn = false; }

void GameDesign::NOSPress() {
    if (auto* n = NitrousIndicator::Static.get()) n->isNitrousOn = true;
}

void GameDesign::NOSRelease() {
    if (auto* n = NitrousIndicator::Static.get()) n->isNitrousOn = false;
    playerBIKEControl::isDoubleSpeed = 1;
}
