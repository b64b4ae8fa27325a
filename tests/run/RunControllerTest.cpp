/*
 * Exercises the run controller: coin targets, endless goals, the distance count, level completion,
 * the crash sequence and the heads-up texts. A test first chooses the level or mode and any stored
 * values, then builds the controller, which takes them up as it starts. After that it writes the
 * coins, close calls, ammunition or end flag directly and steps frames, so that the controller's
 * update reacts. These values and the gameEnded event are process-wide, which lets a test play the
 * part of the rider and the pickups by assigning them.
 */
#include "RunFixture.h"

namespace {

// The controller on "GameController" with its heads-up texts and panels.
struct RunController : RunTest {
    GamePlayController* gc = nullptr;
    ls::Object* hud = nullptr;
    ls::Object* distancePanel = nullptr;
    ls::Object* goalPanel = nullptr;
    ls::Object* endMenu = nullptr;
    ls::Object* rider = nullptr;
    ls::Text* targetText = nullptr;
    ls::Text* coinTarget = nullptr;
    ls::Text* goalText = nullptr;
    ls::Text* coinsText = nullptr;
    ls::Text* distanceText = nullptr;
    ls::Text* gameOver = nullptr;

    // Call this after the run settings and stored values are in place, because it ends by
    // activating the controller. The goal panel and the end menu start hidden, so finding them
    // active later proves that the controller opened them.
    GamePlayController& controller() {
        hud = &obj("hud");
        distancePanel = &obj("distancePanel");
        goalPanel = &obj("endlessTargetPenal", nullptr, false);
        endMenu = &obj("gameEndMenu", nullptr, false);
        rider = &obj("Bike");
        rider->setTag("Player");
        targetText = &text("TargetText");
        coinTarget = &text("coinTargetText");
        goalText = &text("endlesstargettext");
        coinsText = &text("coinsText");
        distanceText = &text("distanceText");
        gameOver = &text("gameOverTxt");
        auto& o = obj("GameController");
        // Kept inactive until the last field is set, so that the start-up code sees the complete
        // wiring.
        o.setActive(false);
        gc = &o.addComponent<GamePlayController>();
        gc->hudPanel = hud;
        gc->DistancePanel = distancePanel;
        gc->endlessTargetPenal = goalPanel;
        gc->gameEndMenu = endMenu;
        gc->playerObj = rider;
        gc->TargetText = targetText;
        gc->coinTargetText = coinTarget;
        gc->endlesstargettext = goalText;
        gc->coinsText = coinsText;
        gc->distanceText = distanceText;
        gc->gameOverTxt = gameOver;
        o.setActive(true);
        return *gc;
    }
};

TEST_F(RunController, CoinTargetFollowsTheLevelAndTheStoredDistance) {
    // The rows fit 30 coins per level at levels 1 and 4 (4 x 30 = 120) and 50 per level at 5 and 6
    // (5 x 50 = 250). A stored distance is taken off the target: level 2 with 40 stored gives 2 x
    // 30 - 40 = 20. Endless mode gets a fixed 99999.
    struct Case {
        int level;
        bool endless;
        int storedDistance;
        int target;
    } cases[] = {
        {1, false, 0, 30}, {4, false, 0, 120}, {5, false, 0, 250}, {6, false, 0, 300},
        {3, true, 0, 99999}, {2, false, 40, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.endless ? " endless" : ""));
        resetRunStatics();
        // Each case has its own world, so the controller of the case before is gone. The statics
        // outlive a world, which is why they are reset as well.
        ls::World local;
        MainMenu::CurrentLevel = c.level;
        MainMenu::endless = c.endless;
        MainMenu::timed = !c.endless;
        local.store().SetInt("distance", c.storedDistance);
        auto& g = local.createObject("GameController").addComponent<GamePlayController>();
        (void)g;
        local.frame(kFrame);
        EXPECT_EQ(GamePlayController::target, c.target);
    }
}

TEST_F(RunController, SceneStartResetsTheRunCountersAndClearsTheEndFlag) {
    GamePlayController::collectedCoinsCounts = 12;
    GamePlayController::distanceTravelled = 300;
    GamePlayController::CloseCalls = 3;
    GamePlayController::isGameEnded = true;
    coinControl::isONMagetPower = true;
    MainMenu::CurrentLevel = 1;
    controller();
    // Both flags must be down as soon as activation returns; the counters are looked at only after
    // the first frame.
    EXPECT_FALSE(GamePlayController::isGameEnded);
    EXPECT_FALSE(coinControl::isONMagetPower);
    frames(1);
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 0);
    EXPECT_EQ(GamePlayController::CloseCalls, 0);
    EXPECT_EQ(targetText->text, "30");
    EXPECT_EQ(coinsText->text, "0");
}

TEST_F(RunController, FirstEndlessGoalNeedsBothCoinsAndCloseCalls) {
    MainMenu::endless = true;
    MainMenu::Environment = 0;
    controller();
    frames(1);
    // This text shows the close calls still needed, 5 now and 5 - 5 = 0 further down, while the
    // coin text shows the goal itself.
    EXPECT_EQ(targetText->text, "5");
    EXPECT_EQ(coinTarget->text, "/100");

    GamePlayController::collectedCoinsCounts = 150;  // coins alone
    frames(1);
    EXPECT_FALSE(goalPanel->activeSelf());
    // One coin short of the goal, so five close calls do not help.
    GamePlayController::collectedCoinsCounts = 99;
    GamePlayController::CloseCalls = 5;  // close calls alone
    frames(1);
    EXPECT_FALSE(goalPanel->activeSelf());
    EXPECT_EQ(targetText->text, "0");
    GamePlayController::CloseCalls = 6;  // more than needed
    frames(1);
    EXPECT_FALSE(goalPanel->activeSelf());
    EXPECT_EQ(targetText->text, "0") << "the texts stop changing once the close calls pass the goal";

    // With 100 coins and 6 close calls both parts are met. The store receives the goal's 5 close
    // calls, not the 6 reached, so a surplus does not raise the next goal.
    GamePlayController::collectedCoinsCounts = 100;
    frames(1);
    EXPECT_TRUE(goalPanel->activeSelf());
    EXPECT_EQ(w.store().GetInt("Highwayendlesstarget"), 100);
    EXPECT_EQ(w.store().GetInt("Highwayclosecall"), 5);
    EXPECT_EQ(w.store().GetInt("BestDistance"), 100);
    EXPECT_EQ(goalText->text, "目标完成\n下一个标记收集\n200 硬币 10 比分接近的比赛.");
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 0);
    EXPECT_EQ(GamePlayController::CloseCalls, 0);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(distancePanel->activeSelf());
    // Reaching a goal halts the run behind the panel: scaled time stands still and the audio is
    // paused.
    EXPECT_EQ(w.time().timeScale, 0);
    EXPECT_TRUE(w.audio().paused());
}

TEST_F(RunController, LaterEndlessGoalsBuildOnTheStoredBasesOfTheirEnvironment) {
    MainMenu::endless = true;
    MainMenu::Environment = 2;
    // Stored bases of 100 and 5 make this goal 200 coins and 10 close calls, one step of 100 and 5
    // above them. Reaching it stores 200 and 10, and the message announces 300 and 15.
    w.store().SetInt("desertendlesstarget", 100);
    w.store().SetInt("desertclosecall", 5);
    w.store().SetInt("BestDistance", 500);
    controller();
    frames(1);
    EXPECT_EQ(targetText->text, "10");
    EXPECT_EQ(coinTarget->text, "/200");
    GamePlayController::collectedCoinsCounts = 200;
    GamePlayController::CloseCalls = 10;
    frames(1);
    EXPECT_EQ(w.store().GetInt("desertendlesstarget"), 200);
    EXPECT_EQ(w.store().GetInt("desertclosecall"), 10);
    EXPECT_EQ(w.store().GetInt("BestDistance"), 500) << "a smaller count leaves the record alone";
    EXPECT_EQ(goalText->text, "目标完成\n下一个标记收集\n300 硬币 \n15 比分接近的比赛");
    // Progress goes to the desert keys alone; the highway key still reads 0, as it was never
    // written.
    EXPECT_EQ(w.store().GetInt("Highwayendlesstarget"), 0);
}

TEST_F(RunController, DistanceCountsTwoMetresPerSecondAndStandsStillWhilePaused) {
    MainMenu::CurrentLevel = 1;
    controller();
    seconds(1);
    EXPECT_EQ(GamePlayController::distanceTravelled, 2);
    EXPECT_EQ(distanceText->text, "2 米");
    w.time().timeScale = 0;
    // These 180 frames pass in real time but add no distance at time scale 0, so the two seconds
    // after the pause give 2 + 2 x 2 = 6.
    seconds(3);
    EXPECT_EQ(GamePlayController::distanceTravelled, 2);
    w.time().timeScale = 1;
    seconds(2);
    EXPECT_EQ(GamePlayController::distanceTravelled, 6);
}

TEST_F(RunController, CompletingALevelHappensOnceStoresTheLevelAndFreezesTheDistance) {
    auto& scripts = obj("Scripts");
    auto& gd = scripts.addComponent<GameDesign>();
    auto& complete = obj("CompletePanel", nullptr, false);
    gd.CompletePanel = &complete;
    MainMenu::CurrentLevel = 2;
    MainMenu::timed = true;
    MainMenu::Prefernces = "snowt";
    w.store().SetInt("snowt", 5);
    controller();
    w.time().timeScale = 1;
    seconds(1);
    // Level 2 asks for 2 x 30 = 60 coins, so the next frame completes it. The level number is then
    // stored under the key held in Prefernces.
    GamePlayController::collectedCoinsCounts = 60;
    frames(1);
    EXPECT_TRUE(gc->ok);
    EXPECT_TRUE(complete.activeSelf());
    EXPECT_TRUE(endMenu->activeSelf());
    EXPECT_EQ(w.store().GetInt("snowt"), 2) << "a lower level replaces a higher one";
    const int frozen = GamePlayController::distanceTravelled;
    // Hiding the panel and storing 9 make a repeat visible: a second completion would show the
    // panel again and write 2 over the 9.
    complete.setActive(false);
    w.store().SetInt("snowt", 9);
    seconds(2);
    EXPECT_FALSE(complete.activeSelf()) << "completion is not repeated";
    EXPECT_EQ(w.store().GetInt("snowt"), 9);
    EXPECT_EQ(GamePlayController::distanceTravelled, frozen);
}

TEST_F(RunController, ACrashShowsTheFailPanelAndTheMenuTwoSecondsLater) {
    auto& gd = obj("Scripts").addComponent<GameDesign>();
    auto& fail = obj("FailPanel", nullptr, false);
    gd.FailPanel = &fail;
    MainMenu::CurrentLevel = 1;
    MainMenu::timed = true;
    controller();
    w.time().timeScale = 1;
    gc->OnGameStart();
    frames(1);
    GamePlayController::isGameEnded = true;
    // The event is what disables the controller and cancels its repeating calls, and this happens
    // inside the raise, before another frame runs. The flag by itself leaves the controller
    // running.
    playerBIKEControl::gameEnded.raise(nullptr, ls::EventArgs{});
    EXPECT_FALSE(gc->enabled());
    EXPECT_FALSE(gc->isInvoking("generateCoins"));
    EXPECT_FALSE(gc->isInvoking("generateTrafficBIKEs"));
    EXPECT_FALSE(gc->isInvoking("generatePowerups"));
    // The delayed menu survives the disabling of the component: it is still closed 1.9 s after the
    // crash and open at 2.1 s.
    seconds(1.9f);
    EXPECT_FALSE(endMenu->activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(endMenu->activeSelf());
    EXPECT_TRUE(fail.activeSelf());
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_EQ(playerBIKEControl::gameEnded.count(), 0u) << "a disabled controller no longer listens";
}

TEST_F(RunController, AmmunitionTextsAreClampedAndRewrittenOnlyWhenTheyDiffer) {
    MainMenu::CurrentLevel = 1;
    controller();
    auto& bullets = text("Bullets");
    auto& missiles = text("Missiles");
    gc->BulletsText = &bullets;
    gc->MissilesText = &missiles;
    // Bullets are shown within 0 to 100 and missiles within 0 to 5: -4 and -1 both appear as 0,
    // while 130 and 9 appear as 100 and 5. The float bullet count is printed without decimals.
    struct Case {
        float bullets;
        int missiles;
        const char* bulletsShown;
        const char* missilesShown;
    } cases[] = {{100, 5, "100", "5"}, {37, 2, "37", "2"}, {-4, -1, "0", "0"}, {130, 9, "100", "5"}};
    for (const auto& c : cases) {
        playerBIKEControl::bullets = c.bullets;
        playerBIKEControl::MissilesAmmo = c.missiles;
        frames(1);
        EXPECT_EQ(bullets.text, c.bulletsShown) << c.bullets;
        EXPECT_EQ(missiles.text, c.missilesShown) << c.missiles;
    }
}

TEST_F(RunController, GameOverEmptiesTheCountsAndStopsTheDistance) {
    MainMenu::CurrentLevel = 1;
    controller();
    seconds(1);
    // Only the flag is set and no event is raised, so the controller stays enabled and its own
    // update has to blank the texts. The distance keeps the 2 metres of the first second.
    GamePlayController::isGameEnded = true;
    seconds(1);
    EXPECT_EQ(coinsText->text, "");
    EXPECT_EQ(distanceText->text, "");
    EXPECT_EQ(gameOver->text, "游戏结束 :(");
    EXPECT_EQ(GamePlayController::distanceTravelled, 2);
}

}  // namespace
