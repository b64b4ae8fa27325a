/*
 * Checks what GamePlayController puts on the road when its generate methods are called directly
 * and when its schedule runs after OnGameStart. The fixture stands a rider at z 1000, hands the
 * controller templates and lane positions, and records the objects that exist. A test then
 * triggers spawning and asks fresh() for the parentless objects that were added, comparing their
 * names and positions with the expected ranges. Since fresh() also updates the record, each call
 * covers just the time since the one before.
 */
#include "RunFixture.h"

#include <set>
#include <vector>

namespace {

struct Spawners : RunTest {
    GamePlayController* gc = nullptr;
    ls::Object* rider = nullptr;
    ls::Object* templates = nullptr;
    std::set<ls::Object*> seen;

    void SetUp() override {
        RunTest::SetUp();
        // The fixed seed gives the same draws in each run, which the bounds on skipped calls in
        // the traffic test depend on.
        w.random().seed(7);
        rider = &obj("Bike");
        rider->transform().setPosition({0, 0, 1000});
        templates = &obj("Templates", nullptr, false);  // kept out of the run
        gc = &obj("GameController").addComponent<GamePlayController>();
        gc->playerObj = rider;
        for (int k = 0; k < 33; ++k) gc->trafficCars.push_back(makeTemplate("car" + std::to_string(k)));
        gc->trafficPositions = {-4, 0, 4};
        gc->coinsParent = {makeTemplate("coinsA"), makeTemplate("coinsB")};
        gc->powerPickups = {makeTemplate("magnet"), makeTemplate("nitro"), makeTemplate("Ammo")};
        // Runs last, so that the rider, the controller and the templates are not taken for spawned
        // objects.
        remember();
    }

    ls::Template makeTemplate(const std::string& name) {
        auto& o = obj(name, templates);
        ls::Template t;
        t.object = o.shared_from_this();
        t.name = name;
        return t;
    }
    void remember() {
        w.forEachObject([&](ls::Object& o) { seen.insert(&o); });
    }
    /// Objects made since the last call.
    std::vector<ls::Object*> fresh() {
        std::vector<ls::Object*> out;
        w.forEachObject([&](ls::Object& o) {
            // Children are left out, so a copied template counts once however many objects it
            // contains.
            if (!seen.count(&o) && !o.parent()) out.push_back(&o);
        });
        remember();
        return out;
    }
};

TEST_F(Spawners, TrafficNeverRepeatsTheLastVehicleAndAvoidsTheLastLane) {
    // Starts empty, so the first vehicle passes. A skipped call leaves it alone, so the next
    // vehicle is compared with the last one made.
    std::string previous;
    int skipped = 0;
    for (int call = 0; call < 400; ++call) {
        const int before = gc->lastRandom;
        gc->generateTrafficBIKEs();
        auto made = fresh();
        ASSERT_LE(made.size(), 1u);
        if (made.empty()) {
            ++skipped;
            EXPECT_EQ(gc->lastRandom, before);
            continue;
        }
        ls::Object& car = *made[0];
        EXPECT_EQ(car.name(), "car" + std::to_string(gc->lastRandom));
        EXPECT_NE(car.name(), previous);
        previous = car.name();
        const ls::vec3 p = car.transform().position();
        // The lane at 4 is the last of the three positions and must stay empty.
        EXPECT_TRUE(p.x == -4 || p.x == 0) << p.x;
        EXPECT_EQ(p.y, 0);
        // 430 or 440 ahead of the rider at z 1000.
        EXPECT_TRUE(p.z == 1430 || p.z == 1440) << p.z;
    }
    EXPECT_GT(skipped, 0) << "two draws equal to the last vehicle give no vehicle";
    EXPECT_LT(skipped, 10);
}

TEST_F(Spawners, PickupsComeInPairsOutsideEndlessAndAloneInEndless) {
    for (bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "level");
        MainMenu::endless = endless;
        for (int call = 0; call < 50; ++call) {
            gc->generatePowerups();
            auto made = fresh();
            ASSERT_EQ(made.size(), endless ? 1u : 2u);
            const ls::vec3 a = made[0]->transform().position();
            EXPECT_TRUE(a.x >= -13 && a.x <= -8 && a.x == std::floor(a.x)) << a.x;
            EXPECT_EQ(a.y, 5);
            // A pickup at z 1510 is 510 ahead of the rider; the distance moves in steps of 10.
            const float ahead = a.z - 1000;
            EXPECT_TRUE(ahead >= 510 && ahead <= 590 && std::fmod(ahead, 10.0f) == 0) << ahead;
            if (!endless) {
                const ls::vec3 b = made[1]->transform().position();
                EXPECT_TRUE(b.x >= 7 && b.x <= 12) << b.x;
                EXPECT_EQ(b.z, 2300);
            }
        }
    }
}

TEST_F(Spawners, CoinGroupsNeverUseTheLastTemplateUnlessItIsTheOnlyOne) {
    for (int call = 0; call < 60; ++call) {
        gc->generateCoins();
        auto made = fresh();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->name(), "coinsA");
        const ls::vec3 p = made[0]->transform().position();
        EXPECT_TRUE(p.x >= -13 && p.x <= 7) << p.x;
        EXPECT_EQ(p.y, 3);
        EXPECT_EQ(p.z, 1180);
    }
    // With coinsB removed, coinsA is both first and last, and must still be used.
    gc->coinsParent.pop_back();
    gc->generateCoins();
    auto made = fresh();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->name(), "coinsA");
}

TEST_F(Spawners, NothingAppearsWhileTheLevelCompleteDialogueIsShown) {
    auto& panel = obj("LevelComplete");
    auto& dialogue = obj("Dialogue", &panel);
    gc->LevelCompleteDialogue = &dialogue;
    // Takes the parentless panel into the record, or it would be reported as spawned.
    remember();
    gc->lastRandom = 12;
    gc->generateTrafficBIKEs();
    gc->generatePowerups();
    gc->generateCoins();
    EXPECT_TRUE(fresh().empty());
    EXPECT_EQ(gc->lastRandom, 12);
    panel.setActive(false);  // hidden through its parent: spawning resumes
    gc->generateCoins();
    EXPECT_EQ(fresh().size(), 1u);
}

TEST_F(Spawners, NothingAppearsAfterACrashAlsoBeforeTheMenuShows) {
    gc->OnGameStart();
    seconds(3);
    // This check also updates the record, so the ones after the crash see later objects alone.
    EXPECT_FALSE(fresh().empty()) << "the schedule runs before the crash";
    playerBIKEControl::gameEnded.raise(nullptr, ls::EventArgs{});
    seconds(1);
    EXPECT_TRUE(fresh().empty());
    seconds(5);
    EXPECT_TRUE(fresh().empty());
}

TEST_F(Spawners, TheScheduleStandsStillWhilePaused) {
    gc->OnGameStart();
    w.time().timeScale = 0;
    frames(1);
    // The dropped result absorbs whatever appeared up to the pause.
    fresh();
    seconds(10);
    EXPECT_TRUE(fresh().empty());
    w.time().timeScale = 1;
    seconds(1);
    EXPECT_FALSE(fresh().empty());
}

}  // namespace
