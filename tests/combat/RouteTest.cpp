// The helicopter route: when helicopters come down the road, that only one flies at a time, and
// that a wreck stays as long as a missile may still be homing on it.
#include "CombatScene.h"

#include "combat/HelicopterRoute.h"

namespace {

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
        while ((!route->current() || route->current() == before) && t < limit) {
            w.frame(kFrame);
            t += kFrame;
        }
        return t;
    }
};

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
        riderAt(route->current()->transform().position().z + 3);  // ridden past
        float gap = untilNext(100);
        EXPECT_GE(gap, 60 - 2 * kFrame);
        EXPECT_LE(gap, 90 + 2 * kFrame);
        EXPECT_EQ(helicopters(), 1u) << "the one passed has gone";
    }
}

TEST_F(Route, ALiveHelicopterIsNeverRemovedToLayTheNext) {
    riderAt(0);
    untilNext(100);
    ls::Ref<ls::Object> first = route->current();
    ASSERT_TRUE(first);
    frames(60 * 100);  // the next one is long overdue, but the first still hovers ahead
    ASSERT_TRUE(ls::isAlive(first));
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(helicopters(), 1u);
    EXPECT_EQ(route->current(), first.get());
    riderAt(first->transform().position().z + 3);
    frames(60 * 2);
    EXPECT_FALSE(ls::isAlive(first));
    ASSERT_TRUE(route->current()) << "the overdue one comes once the first is down";
    EXPECT_NE(route->current(), first.get());
}

TEST_F(Route, AWreckStaysWhileAMissileStillHomesOnItAndGoesOnceTheRiderCatchesUp) {
    riderAt(0);
    untilNext(100);
    ls::Ref<ls::Object> h = route->current();
    ASSERT_TRUE(h);
    h->setActive(false);  // shot down: it switches itself off a second after the hit
    ls::Ref<ls::Object> m = w.createObject("Missile");
    m->setTag("missile");
    m->transform().setPosition({40, 0, 0});  // wide of the wreck, so it never strikes
    m->addComponent<Missile>().Target = &h->transform();
    frames(30);
    ASSERT_TRUE(ls::isAlive(h)) << "a missile still homes on the wreck";
    ASSERT_TRUE(ls::isAlive(m));
    riderAt(h->transform().position().z - 4);  // caught up: the missile goes, then the wreck
    frames(3);
    EXPECT_TRUE(missiles().empty());
    EXPECT_FALSE(ls::isAlive(h));
}

TEST_F(Route, AWreckNoMissileTargetsStaysUntilTheRiderIsPastIt) {
    riderAt(0);
    untilNext(100);
    ls::Ref<ls::Object> h = route->current();
    ASSERT_TRUE(h);
    h->setActive(false);
    frames(60);
    ASSERT_TRUE(ls::isAlive(h)) << "still ahead of the rider";
    riderAt(h->transform().position().z);
    frames(2);
    EXPECT_FALSE(ls::isAlive(h));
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
