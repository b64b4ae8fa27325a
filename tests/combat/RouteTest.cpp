// The helicopter route: when helicopters come down the road and that only one is about at a time.
#include "CombatScene.h"

#include "combat/HelicopterRoute.h"

namespace {

// Fixture with a route that lays the scene's helicopter prefab; the prefab is assigned before the
// first frame so the route has it when it starts.
struct Route : CombatScene {
    HelicopterRoute* route = nullptr;
    void SetUp() override {
        CombatScene::SetUp();
        route = &w.createObject("HelicopterRoute").addComponent<HelicopterRoute>();
        route->helicopter = helicopter;
        w.frame(kFrame);
    }
    size_t helicopters() const { return w.findObjectsWithTag("Enemy").size(); }
    /// Seconds of riding until the next helicopter is laid (at most `limit`).
    float untilNext(float limit) {
        ls::Object* before = route->current();
        float t = 0;
        while (route->current() == before && t < limit) {
            w.frame(kFrame);
            t += kFrame;
        }
        return t;
    }
};

// The first wait is about 8 s and the next four lie between 60 and 90 s. The limit of 100 is above
// both, so reaching it would fail the test. At 630 ahead, the helicopter starts 30 units outside
// the missile window.
TEST_F(Route, TheFirstHelicopterComesEarlyAndTheNextEverySixtyToNinetySeconds) {
    riderAt(0);
    float first = untilNext(100);
    EXPECT_NEAR(first, 8, 2 * kFrame);
    ASSERT_TRUE(route->current());
    ls::vec3 at = route->current()->transform().position();
    EXPECT_NEAR(at.z, 630, 1) << "laid ahead of the rider, beyond the missile window";
    EXPECT_EQ(at.y, 30);
    EXPECT_NE(std::find(route->lanes.begin(), route->lanes.end(), at.x), route->lanes.end()) << "over a lane";
    for (int k = 0; k < 4; ++k) {
        float gap = untilNext(100);
        EXPECT_GE(gap, 60 - 2 * kFrame);
        EXPECT_LE(gap, 90 + 2 * kFrame);
        EXPECT_EQ(helicopters(), 1u) << "never more than one";
    }
}

TEST_F(Route, AHelicopterThatSwitchedItselfOffIsRemoved) {
    untilNext(100);
    ls::Ref<ls::Object> h = route->current();
    // Three units past is enough for the helicopter to switch itself off, and two seconds leave
    // the route time to remove it.
    riderAt(h->transform().position().z + 3);  // passed
    frames(60 * 2);
    EXPECT_FALSE(ls::isAlive(h));
    EXPECT_EQ(helicopters(), 0u);
}

// Twenty seconds is well beyond the 8 s of the first wait, so a clock that kept running would have
// laid a helicopter by then.
TEST_F(Route, NoTimePassesOnTheRouteWhilePausedOrAfterTheRun) {
    float before = route->riding();
    w.time().timeScale = 0;
    frames(60 * 20);
    EXPECT_EQ(route->riding(), before) << "the intro and pauses do not count";
    w.time().timeScale = 1;
    GamePlayController::isGameEnded = true;
    frames(60 * 20);
    EXPECT_FALSE(route->current()) << "no helicopter after a crash";
    EXPECT_EQ(route->riding(), before) << "nor does the time after a crash";
}

}  // namespace
