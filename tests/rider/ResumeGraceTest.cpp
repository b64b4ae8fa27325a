// The fair moment after the game stood still mid-ride: the bike passes through traffic for a
// moment, blinking, and crashes as ever once it is over, at the start of a run, or at the clock's end.
#include "RiderScene.h"

#include "rider/ResumeGrace.h"
#include "world/trafficCar.h"

namespace {

struct Grace : RiderScene {
    ResumeGrace* grace = nullptr;
    ls::Object* model = nullptr;
    void SetUp() override {
        RiderScene::SetUp();
        buildAll();
        buildIndicator();
        model = &w.createObject("Model", bikeObj);
        grace = &bikeObj->addComponent<ResumeGrace>();
        grace->seconds = 1.5f;
        grace->blink = {model};
        w.frame(kFrame);
    }
    /// Stands the game still for a few frames, then lets it go on, as the pause menu does.
    void standStill() {
        w.time().timeScale = 0;
        frames(5);
        w.time().timeScale = 1;
    }
    void carAhead(float metres) {
        ls::Object& car = w.createObject("Car");
        car.setTag("trafficCar");
        car.transform().setPosition(bikeObj->transform().position() + ls::vec3(0, 0, metres));
        car.addComponent<ls::BoxCollider>().size = {2, 2, 4};
        car.addComponent<trafficCar>().speed = 0;
    }
    /// Rides until the crash or `seconds`; whether it crashed.
    bool crashesWithin(float seconds) {
        for (int k = 0; k < int(seconds * 60); ++k) {
            w.frame(kFrame);
            if (GamePlayController::isGameEnded) return true;
        }
        return false;
    }
};

TEST_F(Grace, TrafficRightAfterTimeGoesOnIsPassedThroughBlinking) {
    GamePlayController::distanceTravelled = 40;
    standStill();
    carAhead(6);
    bool hidden = false, shown = false;
    for (int k = 0; k < 60; ++k) {
        w.frame(kFrame);
        hidden |= !model->activeSelf();
        shown |= model->activeSelf();
    }
    EXPECT_FALSE(GamePlayController::isGameEnded) << "the car beside the bike at the stop is no crash";
    EXPECT_TRUE(hidden && shown) << "the bike blinks";
    frames(40);
    EXPECT_TRUE(model->activeSelf()) << "and shows again once the grace is over";
    EXPECT_FALSE(grace->protecting());
    carAhead(12);
    const ls::vec3 before = bikeObj->transform().position();
    EXPECT_TRUE(crashesWithin(2)) << "after it, traffic crashes the bike as ever " << before.x << " " << before.z << " -> " << bikeObj->transform().position().z;
}

TEST_F(Grace, NoGraceWhenTheRunStartsFromTheIntro) {
    GamePlayController::distanceTravelled = 0;
    standStill();
    carAhead(6);
    EXPECT_TRUE(crashesWithin(1));
}

TEST_F(Grace, TheClocksEndStillEndsTheRun) {
    GamePlayController::distanceTravelled = 40;
    GameDesign::timeend = true;
    standStill();
    carAhead(6);
    EXPECT_TRUE(crashesWithin(1)) << "the time-out's obstacle is met as ever";
}

}  // namespace
