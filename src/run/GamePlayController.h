// The controller of one run in a gameplay scene: the coin target, the spawning schedule and the
// three spawners, the distance, the heads-up texts, the endless goals, level completion and the
// reaction to a crash. Its statics are the run-wide values other components read and write.
#pragma once

#include "core/RunState.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Value.h"

#include <string>
#include <vector>

namespace ls {
class Text;
}  // namespace ls
class BIKECamera;
struct EnvironmentInfo;

class GamePlayController : public ls::Behaviour, public RunCounters {
    LS_COMPONENT(GamePlayController)
public:
    bool ok = false;  // the level was completed in this run; latches
    ls::Ref<ls::Object> hudPanel;
    ls::Ref<ls::Object> DistancePanel;
    ls::Ref<ls::Object> playerObj;
    ls::Ref<ls::Object> gameEndMenu;
    ls::Ref<ls::Object> endlessTargetPenal;
    ls::Ref<ls::Text> coinsText;
    ls::Ref<ls::Text> coinTargetText;
    ls::Ref<ls::Text> TargetText;
    ls::Ref<ls::Text> distanceText;
    ls::Ref<ls::Text> gameOverTxt;
    ls::Ref<ls::Text> endlesstargettext;
    ls::Ref<ls::Text> BulletsText;
    ls::Ref<ls::Text> MissilesText;
    ls::Ref<ls::Object> missilesBadge;  // may be unset; shown only while the missile button is
    ls::Ref<BIKECamera> bikeScript;
    float ds = 0;  // metres behind distanceTravelled
    ls::Ref<ls::Object> LevelCompleteDialogue;
    // Spawner data.
    std::vector<ls::Template> trafficCars;   // at least 33; entries 0..32 are used
    std::vector<float> trafficPositions;     // lane x; with two or more the last is never chosen
    int lastRandom = 0;                      // index of the vehicle spawned last
    std::vector<ls::Template> coinsParent;   // coin groups; with two or more the last is never chosen
    std::vector<ls::Template> powerPickups;

    // The statics target, collectedCoinsCounts, distanceTravelled, isGameEnded and CloseCalls
    // are RunCounters' (core/RunState.h), registered here.

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

    /// Sets `target` from the run settings, once per controller. The level flow's intro reads the
    /// target while the scene is still being enabled, so it may ask for this before onEnable runs.
    void settleTarget();

    void OnGameStart();
    void onGameEnd(ls::Object* sender, const ls::EventArgs& args);
    void gameEndMenuActive();
    void generateTrafficBIKEs();
    void generatePowerups();
    void generateCoins();

private:
    void beginDailyRun();
    void keepDailyBest();
    void endlessGoals(const EnvironmentInfo& env);
    float riderZ() const;
    void missing(const char* field, const char* needs);
    void spawn(const ls::Template& t, ls::vec3 position, bool shadowed = true);
    bool targetSettled_ = false;
};
