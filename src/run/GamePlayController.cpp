/*
 * Runs one ride from enable to crash. Enabling settles the coin target and subscribes to the crash
 * event, start resets the run-wide counters, and OnGameStart schedules three repeating spawners
 * that place traffic, pickups and coins ahead of the rider. On each frame update compares the
 * counters with the target or the endless goals and refreshes the texts. A crash stores the daily
 * best, stops the spawners and brings up the end menu two seconds later. The counters are statics
 * that outlive the scene, so start has to clear them before a new run counts.
 */
#include "run/GamePlayController.h"

#include "core/DailyChallenge.h"

#include "core/Cues.h"
#include "core/GraphicsQuality.h"
#include "core/RunSettings.h"
#include "i18n/Texts.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "rider/BIKECamera.h"
#include "rider/StopTyreSript.h"
#include "rider/coinControl.h"
#include "rider/playerBIKEControl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>


LS_REGISTER_COMPONENT(GamePlayController, ls::Behaviour)

void GamePlayController::reflect(ls::TypeBuilder<GamePlayController>& t) {
    // The spawners and gameEndMenuActive are scheduled by name, so the strings given to op here
    // must match those passed to invoke and invokeRepeating.
    t.field("ok", &GamePlayController::ok)
        .field("hudPanel", &GamePlayController::hudPanel)
        .field("DistancePanel", &GamePlayController::DistancePanel)
        .field("playerObj", &GamePlayController::playerObj)
        .field("gameEndMenu", &GamePlayController::gameEndMenu)
        .field("endlessTargetPenal", &GamePlayController::endlessTargetPenal)
        .field("coinsText", &GamePlayController::coinsText)
        .field("coinTargetText", &GamePlayController::coinTargetText)
        .field("TargetText", &GamePlayController::TargetText)
        .field("distanceText", &GamePlayController::distanceText)
        .field("gameOverTxt", &GamePlayController::gameOverTxt)
        .field("endlesstargettext", &GamePlayController::endlesstargettext)
        .field("BulletsText", &GamePlayController::BulletsText)
        .field("MissilesText", &GamePlayController::MissilesText)
        .field("missilesBadge", &GamePlayController::missilesBadge)
        .field("bikeScript", &GamePlayController::bikeScript)
        .field("ds", &GamePlayController::ds)
        .field("LevelCompleteDialogue", &GamePlayController::LevelCompleteDialogue)
        .field("trafficCars", &GamePlayController::trafficCars)
        .field("trafficPositions", &GamePlayController::trafficPositions)
        .field("lastRandom", &GamePlayController::lastRandom)
        .field("coinsParent", &GamePlayController::coinsParent)
        .field("powerPickups", &GamePlayController::powerPickups)
        .staticField("target", &GamePlayController::target)
        .staticField("collectedCoinsCounts", &GamePlayController::collectedCoinsCounts)
        .staticField("distanceTravelled", &GamePlayController::distanceTravelled)
        .staticField("isGameEnded", &GamePlayController::isGameEnded)
        .staticField("CloseCalls", &GamePlayController::CloseCalls)
        .staticField("dailyDay", &DailyChallenge::dailyDay)
        .op("OnGameStart", &GamePlayController::OnGameStart)
        .op("gameEndMenuActive", &GamePlayController::gameEndMenuActive)
        .op("generateTrafficBIKEs", &GamePlayController::generateTrafficBIKEs)
        .op("generatePowerups", &GamePlayController::generatePowerups)
        .op("generateCoins", &GamePlayController::generateCoins);
}

namespace {

// The table is indexed without a check, so environment must be a valid row; endlessGoals is
// entered only after update has found that row with environmentAt. The static_assert stops the
// build if an environment is added without its text.
Say nextGoalText(int environment) {
    constexpr Say kByEnvironment[] = {Say::EndlessNextGoalHighway, Say::EndlessNextGoalSnow, Say::EndlessNextGoalDesert,
                                      Say::EndlessNextGoalCity};
    static_assert(std::size(kByEnvironment) == kEnvironments.size());
    return kByEnvironment[size_t(environment)];
}

// Scene references may be unset: an empty one is skipped here, and in setActive below, so a scene
// lacking a text or panel still runs.
void setText(const ls::Ref<ls::Text>& t, const std::string& s) {
    if (auto* w = t.get()) w->text = s;
}

void setActive(const ls::Ref<ls::Object>& o, bool on) {
    if (auto* p = o.get()) p->setActive(on);
}

// The shortest decimal text of a number ("100", "99.5"), as a plain conversion writes it.
std::string plainNumber(float v) {
    char buf[32];
    // Without a precision to_chars gives the fewest digits that read back as the same float. It
    // writes no terminator, so the string ends at r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Looked up anew on each call and possibly null, so the callers test the result.
LevelFlowCues* levelFlow(ls::World& w) { return LevelFlowCues::on(w.find("Scripts")); }

}  // namespace

// The flag belongs to the instance while target is static: a new controller sets target afresh,
// but enabling the same one again keeps the value that start has already lowered.
void GamePlayController::settleTarget() {
    if (targetSettled_) return;
    targetSettled_ = true;
    if (RunSettings::endless)
        target = 99999;
    else
        target = levelCoinTarget(RunSettings::CurrentLevel);
}

void GamePlayController::onEnable() {
    settleTarget();
    isGameEnded = false;
    // The event is static and the handler captures this, so it is added with this as its owner for
    // onDisable to remove. Left behind, it could call into a controller that is gone.
    playerBIKEControl::gameEnded.add(this, [this](ls::Object* s, const ls::EventArgs& a) { onGameEnd(s, a); });
    coinControl::isONMagetPower = false;
}

void GamePlayController::onDisable() { playerBIKEControl::gameEnded.removeOwner(this); }

// The target must be settled by now, since the stored distance is taken off it: a target of 500
// with 120 stored leaves 380.
void GamePlayController::start() {
    beginDailyRun();
    CloseCalls = 0;
    distanceTravelled = 0;
    collectedCoinsCounts = 0;
    // Whatever the store holds under "distance", the target is lowered without wrapping round.
    target = int(std::clamp<std::int64_t>(std::int64_t(target) - world().store().GetInt("distance", 0), INT32_MIN, INT32_MAX));
    // A camera script set in the scene is kept; otherwise the one on the main camera is used, if
    // there is one.
    if (!bikeScript)
        if (auto* cam = ls::Camera::main(world())) bikeScript = cam->object().getComponent<BIKECamera>();
    if (auto* cam = bikeScript.get())
        if (auto* rider = playerObj.get()) cam->targetTrans = &rider->transform();
    if (auto* rider = playerObj.get()) GraphicsQuality::castShadow(*rider, true);
}

// The three repeats last until cancelInvoke in onGameEnd. While the completion dialogue shows they
// keep firing, but each spawner returns early.
void GamePlayController::OnGameStart() {
    invokeRepeating("generateTrafficBIKEs", 0.5f, 0.9f);
    invokeRepeating("generatePowerups", 5, RunSettings::endless ? 10.0f : 12.0f);
    invokeRepeating("generateCoins", 0, 2);
}

void GamePlayController::update() {
    // An endless run whose environment has no table row falls back to showing the plain coin
    // target.
    if (const EnvironmentInfo* env = environmentAt(RunSettings::Environment); RunSettings::endless && env)
        endlessGoals(*env);
    else
        setText(TargetText, std::to_string(target));

    if (auto* dialogue = LevelCompleteDialogue.get(); dialogue && dialogue->activeInHierarchy()) {
        if (auto* rider = playerObj.get()) rider->setActive(false);
        StopTyreSript::TryeAnimation = false;
    }

    // The test can stay true on later frames, so ok latches it and completion is reported and
    // saved once. In an endless run endlessGoals has already acted this frame and may have just
    // reset the count.
    if (collectedCoinsCounts >= target && !ok) {
        ok = true;
        if (auto* gd = levelFlow(world())) gd->MissionComplete();
        setActive(gameEndMenu, true);
        world().store().SetInt(RunSettings::Prefernces, RunSettings::CurrentLevel);
    }

    if (auto* t = BulletsText.get()) {
        // A text that already equals the raw value is left alone; otherwise the value is held to
        // 0..100 and rounded. So 250 becomes 100, and 42.5 becomes 42, because nearbyint by
        // default rounds halves to the even number.
        const std::string plain = plainNumber(playerBIKEControl::bullets);
        if (t->text != plain)
            t->text = std::to_string(static_cast<long long>(std::nearbyint(std::clamp(playerBIKEControl::bullets, 0.0f, 100.0f))));
    }
    if (auto* t = MissilesText.get()) {
        const std::string plain = std::to_string(playerBIKEControl::MissilesAmmo);
        if (t->text != plain) t->text = std::to_string(std::clamp(playerBIKEControl::MissilesAmmo, 0, 5));
    }
    // The count belongs to the missile button, which is only up while a helicopter is in range.
    if (ls::Object* badge = missilesBadge.get()) {
        const ls::Object* button = missileButton(world());
        const bool up = button && button->activeInHierarchy();
        if (badge->activeSelf() != up) badge->setActive(up);
    }

    setText(coinsText, std::to_string(collectedCoinsCounts));
    setText(distanceText, say(Say::Metres, {std::to_string(distanceTravelled)}));

    if (isGameEnded) {
        setText(coinsText, "");
        setText(distanceText, "");
        setText(gameOverTxt, say(Say::GameOver));
    } else {
        // Two metres per second of scaled time, whatever the bike's speed.
        ds += world().time().deltaTime * 2;
        // ds keeps the fractions that a whole-metre counter would lose: at 60 frames a second one
        // frame adds only about 0.03. Once ok is set the shown distance freezes, though ds goes on
        // growing.
        if (!ok) distanceTravelled = static_cast<int>(std::nearbyint(ds));
    }
}

// K and C are the close calls and coins banked for this environment; the next goal lies 5 and 100
// above them, and both parts are needed. With K = 10 and C = 200 the rider needs 15 close calls
// and 300 coins, and after 4 close calls TargetText shows 11. Past the close-call goal the texts
// are left alone, so no negative number appears.
void GamePlayController::endlessGoals(const EnvironmentInfo& env) {
    auto& store = world().store();
    const int K = store.GetInt(env.endlessCloseCallKey, 0);
    const int C = store.GetInt(env.endlessCoinKey, 0);
    if (CloseCalls <= K + 5) {
        setText(TargetText, std::to_string(K + 5 - CloseCalls));
        setText(coinTargetText, "/" + std::to_string(C + 100));
    }
    if (collectedCoinsCounts >= C + 100 && CloseCalls >= K + 5) {
        store.SetInt(env.endlessCoinKey, C + 100);
        store.SetInt(env.endlessCloseCallKey, K + 5);
        if (store.GetInt("BestDistance", 0) < collectedCoinsCounts) store.SetInt("BestDistance", collectedCoinsCounts);
        // The panel names the next goal: the new bases plus one more step each.
        setText(endlesstargettext, say(nextGoalText(RunSettings::Environment), {std::to_string(C + 200), std::to_string(K + 10)}));
        // Counting restarts from zero, so the next goal must be earned in full: after a first goal
        // of 100 coins and 5 close calls, the second takes another 200 and 10.
        collectedCoinsCounts = 0;
        CloseCalls = 0;
        world().audio().setPaused(true);
        setActive(hudPanel, false);
        setActive(DistancePanel, false);
        setActive(endlessTargetPenal, true);
        // This also halts the distance, as ds grows by scaled time. Nothing in this class undoes
        // the pause of time or audio.
        world().time().timeScale = 0;
    }
}

// A daily run chosen in the menu is ridden on the day's own seed from here on, whatever the menus
// drew before; so is a retry of it from the results screen (the main menu ends the daily runs).
void GamePlayController::beginDailyRun() {
    auto& store = world().store();
    // Zero means no daily run was chosen. The key is cleared once read, so a choice is taken up
    // once and the static dailyDay carries it from there.
    if (const int chosen = store.GetInt(DailyChallenge::kChosenKey, 0)) {
        DailyChallenge::dailyDay = chosen;
        store.SetInt(DailyChallenge::kChosenKey, 0);
    }
    // Seeding again at each start puts a retry back at the beginning of the same sequence.
    if (DailyChallenge::dailyDay != 0) world().random().seed(DailyChallenge::seed(DailyChallenge::dailyDay));
}

// The day's best daily run is kept with the saves.
void GamePlayController::keepDailyBest() {
    if (DailyChallenge::dailyDay == 0) return;
    auto& store = world().store();
    // A best from another day is not compared at all: the first finished run of a new day replaces
    // it, even with a shorter distance.
    const bool sameDay = store.GetInt(DailyChallenge::kBestDayKey, 0) == DailyChallenge::dailyDay;
    if (sameDay && !DailyChallenge::beats(distanceTravelled, collectedCoinsCounts, CloseCalls, store.GetInt(DailyChallenge::kBestDistanceKey, 0),
                                          store.GetInt(DailyChallenge::kBestCoinsKey, 0), store.GetInt(DailyChallenge::kBestCloseCallsKey, 0)))
        return;
    store.SetInt(DailyChallenge::kBestDayKey, DailyChallenge::dailyDay);
    store.SetInt(DailyChallenge::kBestDistanceKey, distanceTravelled);
    store.SetInt(DailyChallenge::kBestCoinsKey, collectedCoinsCounts);
    store.SetInt(DailyChallenge::kBestCloseCallsKey, CloseCalls);
}

// cancelInvoke must come before invoke, or it would drop the pending end menu along with the
// spawners.
void GamePlayController::onGameEnd(ls::Object*, const ls::EventArgs&) {
    keepDailyBest();
    cancelInvoke();
    invoke("gameEndMenuActive", 2);
    setEnabled(false);
}

void GamePlayController::gameEndMenuActive() {
    if (auto* gd = levelFlow(world())) gd->MissionFail();
    setActive(playerObj, false);
    setActive(gameEndMenu, true);
}

void GamePlayController::generateTrafficBIKEs() {
    if (auto* d = LevelCompleteDialogue.get(); d && d->activeInHierarchy()) return;
    if (trafficCars.size() < 33 || trafficPositions.empty()) return missing("trafficCars", "at least 33 traffic templates and one lane");
    auto& rnd = world().random();
    // The range includes both ends, hence the 33 templates. A repeat of the last vehicle is
    // redrawn once, and a second repeat gives up the turn, so no vehicle is spawned twice running.
    int k = rnd.range(0, 32);
    if (k == lastRandom) k = rnd.range(0, 32);
    if (k == lastRandom) return;
    lastRandom = k;
    const ls::Template& car = trafficCars[size_t(k)];
    const int lanes = int(trafficPositions.size());
    // With four lanes this draws 0 to 2. A single lane needs its own case, because lanes - 2 would
    // be -1.
    const int lane = lanes > 1 ? rnd.range(0, lanes - 2) : 0;
    const float x = trafficPositions[size_t(lane)];
    const int m = rnd.range(18, 19);
    // With m at 18 or 19, traffic appears 430 or 440 ahead of the rider.
    spawn(car, {x, 0, riderZ() + 250 + 10.0f * m});
}

void GamePlayController::generatePowerups() {
    if (auto* d = LevelCompleteDialogue.get(); d && d->activeInHierarchy()) return;
    if (powerPickups.empty()) return missing("powerPickups", "at least one pickup template");
    auto& rnd = world().random();
    const int count = int(powerPickups.size());
    const int i = rnd.range(0, count - 1);
    // The first pickup lands on the negative x side, 510 to 590 ahead; outside endless mode a
    // second follows on the positive side. A daily run draws from the seeded generator, so adding
    // or reordering a draw changes what later draws give.
    const int a = rnd.range(-13, -8);
    const int n = rnd.range(1, 9);
    spawn(powerPickups[size_t(i)], {float(a), 5, riderZ() + 500 + 10.0f * n});
    if (RunSettings::endless) return;
    const int j = rnd.range(0, count - 1);
    const int b = rnd.range(7, 12);
    spawn(powerPickups[size_t(j)], {float(b), 5, riderZ() + 1300});
}

void GamePlayController::generateCoins() {
    if (auto* d = LevelCompleteDialogue.get(); d && d->activeInHierarchy()) return;
    if (coinsParent.empty()) return missing("coinsParent", "at least one coin-group template");
    auto& rnd = world().random();
    const int groups = int(coinsParent.size());
    const int i = groups > 1 ? rnd.range(0, groups - 2) : 0;
    const int c = rnd.range(-13, 7);
    spawn(coinsParent[size_t(i)], {float(c), 3, riderZ() + 180}, false);
}

// Spawners repeat throughout the run, so the error is keyed by field and logged once instead of on
// every turn.
void GamePlayController::missing(const char* field, const char* needs) {
    world().log().once(ls::LogLevel::Error, std::string("GamePlayController.") + field,
                       std::string("GamePlayController: the scene must give ") + needs + " (" + field + "); nothing spawned");
}

// Without a rider, spawn distances are measured from z = 0.
float GamePlayController::riderZ() const {
    auto* rider = playerObj.get();
    return rider ? rider->transform().position().z : 0;
}

void GamePlayController::spawn(const ls::Template& t, ls::vec3 position, bool shadowed) {
    // A copy keeps the template's rotation; only its place is set here.
    if (ls::Object* o = world().instantiate(t)) {
        o->transform().setPosition(position);
        if (shadowed) GraphicsQuality::castShadow(*o);
    }
}
