/*
 * Plays through a run's panels and clock: the intro, the countdown or fuel gauge, pausing, the end
 * panels and the buttons that leave the scene. GameDesign and GamePlayController are built
 * together in an inactive scene and then enabled at once. The mode, the level and stored values
 * have to be set before level(), because enabling the scene already writes the intro text from
 * them. The run then stands still at a time scale of 0 until resumeGame(), which start() calls
 * after one frame. Most later checks compare the time scale, the audio pause and the active
 * panels, which pausing and resuming change together.
 */
#include "run/RunFixture.h"

#include "platform/physics/Collider.h"

namespace {

// GameDesign on "Scripts" with its panels; the controller on "GameController".
struct LevelFlow : RunTest {
    GameDesign* gd = nullptr;
    GamePlayController* gc = nullptr;
    ls::Object *pause, *hud, *distancePanel, *intro, *complete, *fail, *clock, *gauge, *mover, *obstacle;
    ls::Text *clockText, *introText;
    ls::Image* fill = nullptr;

    // Builds the scene inactive and enables it in one go, as a scene load does.
    GameDesign& level(bool controllerFirst = true) {
        // Under an inactive parent the components do not wake as they are added, so GameDesign
        // finds all its fields filled in when it does.
        auto& scene = obj("Scene", nullptr, false);
        // The component added first is enabled first; the flag lets a test try both orders, with
        // the other place further down.
        if (controllerFirst) gc = &obj("GameController", &scene).addComponent<GamePlayController>();
        pause = &obj("pausePanel", &scene, false);
        hud = &obj("hud", &scene);
        distancePanel = &obj("distance", &scene);
        intro = &obj("Startmessagepanel", &scene, false);
        complete = &obj("CompletePanel", &scene, false);
        fail = &obj("FailPanel", &scene, false);
        clock = &obj("clock", &scene, false);
        gauge = &obj("HealthBox", &scene, false);
        clockText = &obj("clockText", &scene).addComponent<ls::Text>();
        introText = &obj("TargetDetail", &scene).addComponent<ls::Text>();
        fill = &obj("fill", &scene).addComponent<ls::Image>();
        mover = &obj("ahead", &scene);
        // The obstacle hangs below this object, so its world position is (0, 0, 50) plus its local
        // (1, 0, 20), which is (1, 0, 70). The time-out test expects exactly that point.
        mover->transform().setPosition({0, 0, 50});
        obstacle = &obj("objt", mover);
        obstacle->setTag("trafficCar");
        obstacle->transform().setLocalPosition({1, 0, 20});
        auto& box = obstacle->addComponent<ls::BoxCollider>();
        auto& scripts = obj("Scripts", &scene);
        gd = &scripts.addComponent<GameDesign>();
        gd->pausePanel = pause;
        gd->hudPanel = hud;
        gd->DistancePanel = distancePanel;
        gd->Startmessagepanel = intro;
        gd->CompletePanel = complete;
        gd->FailPanel = fail;
        gd->clock_user_can_see = clock;
        gd->HealthBox = gauge;
        gd->_clock = clockText;
        gd->TargetDetail = introText;
        gd->Health_remaing = fill;
        // The field takes the collider and not the object. The component belongs to the obstacle,
        // so the pointer stays good after this function returns.
        gd->objt = &box;
        if (!controllerFirst) gc = &obj("GameController", &scene).addComponent<GamePlayController>();
        // Everything wakes here, within this call, so the intro can be checked before a single
        // frame has run.
        scene.setActive(true);
        return *gd;
    }
    // Goes past the intro. The frame comes first so that the scene's start-up is over before time
    // is let go.
    void start() {
        frames(1);
        gd->resumeGame();
    }
    // The second frame lets the release be seen, so that a following press of the same key counts
    // as a new one.
    void press(const std::string& key) {
        w.input().pressKey(key);
        frames(1);
        w.input().releaseKey(key);
        frames(1);
    }
};

// The parameter is passed on as controllerFirst.
struct IntroOrder : LevelFlow, ::testing::WithParamInterface<bool> {};

// Level 3 asks for 90 coins and a distance of 40 is carried over, so the target to reach becomes
// 90 - 40 = 50. The deduction must come after the intro text is written, in whichever order the
// two components wake; that is why the text is checked before the first frame and the target after
// it.
TEST_P(IntroOrder, TheIntroStatesTheTargetWhicheverComponentIsEnabledFirst) {
    MainMenu::CurrentLevel = 3;
    MainMenu::timed = true;
    w.store().SetInt("distance", 40);
    level(GetParam());
    EXPECT_EQ(introText->text, "收集 90 完成此关卡所需的硬币") << "the intro shows the target before the deduction";
    EXPECT_TRUE(intro->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_TRUE(GameDesign::isBrakesOn);
    EXPECT_TRUE(w.audio().paused());
    EXPECT_EQ(w.time().timeScale, 0);
    frames(1);
    EXPECT_EQ(GamePlayController::target, 50);
    EXPECT_FALSE(w.audio().paused()) << "the scene start lets the sound run again";
    EXPECT_EQ(w.time().timeScale, 0);
}
INSTANTIATE_TEST_SUITE_P(EitherOrder, IntroOrder, ::testing::Bool());

// Environment 3 reads the keys that begin with "city". Stored values of 200 and 10 lead to a goal
// of 300 coins and 15 close calls.
TEST_F(LevelFlow, TheEndlessIntroStatesTheNextGoalOfTheEnvironment) {
    MainMenu::endless = true;
    MainMenu::Environment = 3;
    w.store().SetInt("cityendlesstarget", 200);
    w.store().SetInt("cityclosecall", 10);
    level();
    EXPECT_EQ(introText->text, "收集 300 硬币和 15 比分接近的比赛");
}

// Pairs a level with the seconds its countdown starts from.
struct Countdown : LevelFlow, ::testing::WithParamInterface<std::pair<int, float>> {};

TEST_P(Countdown, LengthFollowsTheLevel) {
    MainMenu::CurrentLevel = GetParam().first;
    MainMenu::timed = true;
    level();
    frames(1);
    // Exact comparison works because time stands still at the intro. watch is what runs down; hel
    // starts at the same full length, so the gauge begins at 1.
    EXPECT_EQ(gd->watch, GetParam().second);
    EXPECT_EQ(gd->hel, GetParam().second);
    EXPECT_EQ(fill->fillAmount, 1);
    EXPECT_TRUE(clock->activeSelf());
    EXPECT_FALSE(gauge->activeSelf());
}
// The levels sit on both sides of each change: 4 and 5 for the step from 30 to 60 seconds, 7 and 8
// for the step to 120.
INSTANTIATE_TEST_SUITE_P(Levels, Countdown,
                         ::testing::Values(std::pair{1, 30.0f}, std::pair{4, 30.0f}, std::pair{5, 60.0f},
                                           std::pair{7, 60.0f}, std::pair{8, 120.0f}, std::pair{12, 120.0f}));

TEST_F(LevelFlow, EndlessRunsHaveNoClockAndNoGauge) {
    MainMenu::endless = true;
    // A level is chosen as well, to show that endless mode decides over it. The watch then gets a
    // value so large that it cannot run out in play.
    MainMenu::CurrentLevel = 2;
    level();
    frames(1);
    EXPECT_EQ(gd->watch, 1000000000.0f);
    EXPECT_FALSE(clock->activeSelf());
    EXPECT_FALSE(gauge->activeSelf());
}

TEST_F(LevelFlow, TheClockShowsMinutesAndTwoDigitSeconds) {
    MainMenu::CurrentLevel = 1;
    MainMenu::timed = true;
    level();
    struct Case {
        float watch;
        const char* shown;
    } cases[] = {{90.4f, "1 : 30"}, {5, "0 : 05"}, {59.6f, "0 : 60"}, {125, "2 : 05"}, {-0.01f, "0 : 00"}};
    for (const auto& c : cases) {
        gd->watch = c.watch;
        gd->Tell_time();
        EXPECT_EQ(clockText->text, c.shown) << c.watch;
    }
}

// Three different things hold the clock: the intro, the pause and the ended flag. The last is set
// after resuming, so there the time scale is 1 and the flag alone stops the countdown.
TEST_F(LevelFlow, TheCountdownRunsOnlyWhileTheGameRuns) {
    MainMenu::CurrentLevel = 1;
    MainMenu::timed = true;
    level();
    frames(5);
    EXPECT_EQ(gd->watch, 30) << "the intro holds the clock";
    gd->resumeGame();
    seconds(2);
    EXPECT_NEAR(gd->watch, 28, 0.05);
    gd->PauseGame();
    seconds(2);
    EXPECT_NEAR(gd->watch, 28, 0.05);
    gd->resumeGame();
    GamePlayController::isGameEnded = true;
    seconds(1);
    EXPECT_NEAR(gd->watch, 28, 0.05);
}

TEST_F(LevelFlow, RunningOutOfTimeLeavesTheObstacleBehindOnce) {
    MainMenu::CurrentLevel = 1;
    MainMenu::timed = true;
    level();
    start();
    // The obstacle was created active, so finding it inactive shows that GameDesign put it away
    // until time runs out.
    EXPECT_FALSE(obstacle->activeSelf());
    // Just past the 30 seconds of level 1. The watch stops at the first value below zero, which is
    // why it may be no lower than -0.05 here.
    seconds(30.2f);
    EXPECT_TRUE(GameDesign::timeend);
    EXPECT_FALSE(StopTyreSript::TryeAnimation);
    EXPECT_TRUE(obstacle->activeSelf());
    EXPECT_EQ(obstacle->parent(), nullptr);
    EXPECT_EQ(obstacle->transform().position(), ls::vec3(1, 0, 70));
    EXPECT_LT(gd->watch, 0);
    EXPECT_GT(gd->watch, -0.05f);
    EXPECT_EQ(clockText->text, "0 : 00");
    // Moves the former parent far ahead; an obstacle that was still attached would be carried
    // along.
    mover->transform().setPosition({0, 0, 500});
    seconds(1);
    EXPECT_EQ(obstacle->transform().position(), ls::vec3(1, 0, 70)) << "it stays where it was left";
    EXPECT_TRUE(obstacle->activeSelf());
}

TEST_F(LevelFlow, TheFuelGaugeShowsTheShareLeftAndStaysFullAfterABonus) {
    MainMenu::CurrentLevel = 1;
    MainMenu::fuel = true;
    level();
    start();
    EXPECT_TRUE(gauge->activeSelf());
    EXPECT_FALSE(clock->activeSelf());
    seconds(15);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.01f);
    // From about 15 the watch rises to 35, and a second later it is 34 of 30, which shows as full.
    // Six more seconds bring it to 28 of 30, about 0.93, and the gauge drops again.
    gd->watch += 20;  // two time bonuses
    seconds(1);
    EXPECT_EQ(fill->fillAmount, 1);
    seconds(6);
    EXPECT_LT(fill->fillAmount, 1);
}

TEST_F(LevelFlow, BackKeyPausesAndResumesButNotOnTheEndPanels) {
    MainMenu::CurrentLevel = 1;
    MainMenu::timed = true;
    level();
    start();
    press("Escape");
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_EQ(w.time().timeScale, 0);
    EXPECT_FLOAT_EQ(w.time().fixedDeltaTime, 0.002f);
    EXPECT_TRUE(w.audio().paused());
    EXPECT_TRUE(GameDesign::isBrakesOn);
    EXPECT_FALSE(hud->activeSelf());
    press("Escape");
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(w.time().timeScale, 1);
    EXPECT_FALSE(w.audio().paused());
    EXPECT_FALSE(GameDesign::isBrakesOn);
    EXPECT_TRUE(hud->activeSelf());

    for (ls::Object* panel : {complete, fail}) {
        panel->setActive(true);
        press("Escape");
        EXPECT_FALSE(pause->activeSelf()) << panel->name();
        EXPECT_EQ(w.time().timeScale, 1);
        // Each end panel is closed again, so the next turn tests the other one on its own.
        panel->setActive(false);
    }
}

// Losing focus opens the pause panel only in a running game. Getting it back never resumes by
// itself: the intro and the pause both keep the time scale at 0 until resumeGame() is called.
TEST_F(LevelFlow, LosingFocusPausesOnThePausePanelButNotAtTheIntroOrTheEnd) {
    MainMenu::CurrentLevel = 1;
    MainMenu::timed = true;
    level();
    frames(1);
    w.setApplicationFocus(false);  // at the intro: time already stands still
    EXPECT_FALSE(pause->activeSelf());
    w.setApplicationFocus(true);
    EXPECT_EQ(w.time().timeScale, 0) << "the intro is left to the player";

    gd->resumeGame();
    w.setApplicationFocus(false);
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_EQ(w.time().timeScale, 0);
    w.setApplicationFocus(true);
    EXPECT_TRUE(pause->activeSelf()) << "the player resumes from the pause panel";
    EXPECT_EQ(w.time().timeScale, 0);
    gd->resumeGame();

    for (ls::Object* panel : {complete, fail}) {
        panel->setActive(true);
        w.setApplicationFocus(false);
        EXPECT_FALSE(pause->activeSelf()) << panel->name();
        EXPECT_EQ(w.time().timeScale, 1) << "nor does the engine pause a run that is over";
        w.setApplicationFocus(true);
        panel->setActive(false);
    }
}

TEST_F(LevelFlow, CompleteAndFailPanelsStopTheRiderAndHideTheHud) {
    MainMenu::CurrentLevel = 1;
    MainMenu::timed = true;
    level();
    // The rider is put together inactive, so the bike control is already disabled when the object
    // wakes and does not change the speed set below.
    auto& rider = obj("Bike", nullptr, false);
    rider.setTag("Player");
    auto& bike = rider.addComponent<playerBIKEControl>();
    bike.setEnabled(false);  // only its speed matters here
    auto& box = rider.addComponent<ls::BoxCollider>();
    rider.setActive(true);
    bike.carSpeed = 40;
    start();
    gd->MissionComplete();
    EXPECT_EQ(bike.carSpeed, 0);
    EXPECT_FALSE(box.enabled());
    EXPECT_TRUE(complete->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    gd->MissionFail();
    EXPECT_TRUE(fail->activeSelf());
}

// "award" stores the distance travelled and sets time running but stays in the scene. An unknown
// name leaves the stored distance alone.
TEST_F(LevelFlow, EndButtonsStoreTheDistanceHandedToTheNextAttempt) {
    MainMenu::CurrentLevel = 1;
    MainMenu::timed = true;
    level();
    start();
    GamePlayController::distanceTravelled = 40;
    w.time().timeScale = 0;
    gd->Buttons("award");
    EXPECT_EQ(w.store().GetInt("distance"), 40);
    EXPECT_EQ(w.time().timeScale, 1);
    EXPECT_FALSE(w.audio().paused()) << "award neither leaves nor pauses the sound";
    gd->Buttons("elsewhere");
    EXPECT_EQ(w.store().GetInt("distance"), 40);
    // Gives a requested scene load the chance to happen before checking that there was none.
    frames(1);
    EXPECT_NE(w.find("Scripts"), nullptr) << "award stays in the scene";

}

// Pairs a button name with the index of the scene that must be loaded afterwards.
struct Leaving : LevelFlow, ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(Leaving, StoresNoDistancePausesTheSoundAndLoadsTheNextScene) {
    MainMenu::CurrentLevel = 1;
    MainMenu::timed = true;
    std::vector<ls::SceneProblem> problems;
    // This comes before level(), since loading a scene clears the objects built so far.
    ASSERT_TRUE(w.scenes().loadNow(3, problems));  // playing the scene at index 3
    level();
    start();
    w.store().SetInt("distance", 40);
    w.time().timeScale = 0;
    // The button is pressed inside a frame, and the load it asks for is complete once the call
    // returns. The fixture's scene pointers are then stale, so the checks below use only w and
    // static members.
    duringFrame([&] { gd->Buttons(GetParam().first); });
    EXPECT_EQ(w.store().GetInt("distance"), 0);
    EXPECT_EQ(w.time().timeScale, 1);
    EXPECT_TRUE(w.audio().paused());
    EXPECT_EQ(w.scenes().currentIndex(), GetParam().second);
    EXPECT_EQ(GameDesign::isLevelcomplete, std::string(GetParam().first) == "next");
}
// "home" and "next" both lead to scene 1 and differ only in the level-complete flag; "retry" leads
// back to scene 3, the one being played.
INSTANTIATE_TEST_SUITE_P(Buttons, Leaving,
                         ::testing::Values(std::pair{"home", 1}, std::pair{"retry", 3}, std::pair{"next", 1}));

TEST_F(LevelFlow, BrakeAndNitrousButtons) {
    MainMenu::CurrentLevel = 1;
    level();
    start();
    gd->brakePress();
    EXPECT_TRUE(GameDesign::isBrakesOn);
    gd->brakeRelease();
    EXPECT_FALSE(GameDesign::isBrakesOn);
    auto& n = obj("Nitrous").addComponent<NitrousIndicator>();
    NitrousIndicator::Static = &n;
    n.isNitrousOn = false;
    // An empty reserve makes the difference visible: the button of UIControl would refuse here, as
    // it needs more than 1.
    NitrousIndicator::NitrousCount = 0;
    gd->NOSPress();
    EXPECT_TRUE(n.isNitrousOn) << "the heads-up button does not look at the reserve";
    playerBIKEControl::isDoubleSpeed = 2.5f;
    gd->NOSRelease();
    EXPECT_FALSE(n.isNitrousOn);
    EXPECT_EQ(playerBIKEControl::isDoubleSpeed, 1);
}

TEST_F(LevelFlow, RateUsIsRemembered) {
    level();
    gd->RateUs();
    EXPECT_EQ(w.store().GetInt("RatedApp"), 1);
}

}  // namespace
