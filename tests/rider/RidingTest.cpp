/*
 * Runs the full rider scene frame by frame and checks how the bike answers to tilt, road limits,
 * braking, nitrous and being enabled. Tests feed it through the world's acceleration or the shared
 * isBrakesOn and isDoubleSpeed, run frames, and then read the body's velocity, the transforms and
 * the needle index. The shared values outlive a test, so the base fixture's reset has to run
 * around each one. The last fixture builds only a bike and a camera, to check that their order
 * does not matter.
 */
#include "RiderScene.h"

#include <cmath>

namespace {

struct Riding : RiderScene {
    void SetUp() override {
        RiderScene::SetUp();
        buildAll();
    }
    void tiltTo(float x) { w.input().setAcceleration({x, 0, -1}); }
};

TEST_F(Riding, TiltUpToHalfAGIsUsedAsReadAndBeyondItIsEasedOutwards) {
    struct Case {
        float read;
        float used;
    };
    const float dt = kFrame;
    // Past 0.5 the reading moves towards full tilt by dt / 6 of what is left. For 0.6 that is 0.4
    // / 360 = 0.0011, giving about 0.6011. At exactly 0.5 nothing is added, and at 1.0 nothing is
    // left to add.
    const Case cases[] = {
        {-0.5f, -0.5f},
        {0.5f, 0.5f},
        {0.0f, 0.0f},
        {-0.6f, -0.6f + (-1 + 0.6f) * dt / 6},
        {0.6f, 0.6f + (1 - 0.6f) * dt / 6},
        {1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        tiltTo(c.read);
        w.frame(dt);
        ls::vec3 v = body->velocity();
        // With turnSpeed 2, a used tilt of 0.5 gives 4 * 0.5 * 2 = 4 units a second sideways, and
        // so 4 degrees of yaw below.
        EXPECT_NEAR(v.x, 4 * c.used * bike->turnSpeed, 1e-5f) << "tilt " << c.read;
        EXPECT_NEAR(v.z, bike->carSpeed * bike->turnSpeed, 1e-5f);
        EXPECT_EQ(v.y, 0);
        // One degree of yaw per unit of sideways speed.
        ls::quat expected = ls::eulerToQuat({0, v.x, 0});
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(body->rotation(), expected)), 1.0f, 1e-5f) << "tilt " << c.read;
    }
}

TEST_F(Riding, BikeIsPutBackBetweenTheLimitsAndOnTheRoad) {
    struct Case {
        ls::vec3 pushedTo;
        ls::vec3 after;
    };
    // An x outside -6 to 6 is moved to the nearer limit, an x on the limit stays there, and y
    // becomes 0 from above as well as from below. Only z is left alone.
    const Case cases[] = {
        {{9, 2, 30}, {6, 0, 30}},
        {{-7.5f, -1, 40}, {-6, 0, 40}},
        {{6, 0.5f, 50}, {6, 0, 50}},
        {{2, 3, 60}, {2, 0, 60}},
    };
    for (const Case& c : cases) {
        tiltTo(0);
        bikeObj->transform().setPosition(c.pushedTo);
        w.frame(kFrame);
        ls::vec3 p = bikeObj->transform().position();
        EXPECT_NEAR(p.x, c.after.x, 1e-4f);
        EXPECT_EQ(p.y, 0);
        EXPECT_NEAR(p.z, c.after.z, 0.5f);  // whatever the physics step moved it forward
    }
}

TEST_F(Riding, BrakingDividesTheSpeedByAtMostTenAndReleasingRestoresItAtOnce) {
    const float full = bike->carSpeed * bike->turnSpeed;
    GameDesign::isBrakesOn = true;
    frames(60);
    // Both checkpoints fit a divisor that starts at 1 and closes a quarter of its gap to 10 per
    // second: 10 - 9 * exp(-0.25) is 2.99 after 1 s and 10 - 9 * exp(-0.75) is 5.75 after 3 s.
    EXPECT_NEAR(bike->brakeSpeed, 3.0f, 0.05f) << "about 3 after 1 s";
    EXPECT_EQ(ui->neddleIndex, 1);
    frames(120);
    EXPECT_NEAR(bike->brakeSpeed, 5.8f, 0.1f) << "about 5.8 after 3 s";
    // Another 50 s brings the divisor close to its ceiling. With a full speed of 20 the bike must
    // still roll at 2 or more.
    frames(3000);
    EXPECT_LE(bike->brakeSpeed, 10.0f);
    EXPECT_GE(body->velocity().z, full / 10 - 1e-4f);
    EXPECT_GT(shared0->playCount() + shared1->playCount(), 0) << "the brake sound plays while braking";

    GameDesign::isBrakesOn = false;
    w.frame(kFrame);
    EXPECT_EQ(bike->brakeSpeed, 1);
    EXPECT_NEAR(body->velocity().z, full, 1e-5f);
    EXPECT_EQ(ui->neddleIndex, 0);
}

TEST_F(Riding, ABrakeSetWhileTimeStandsStillLeavesTheBikeAbleToMove) {
    // A run starts braked at time scale 0: the divisor must not be left at 0.
    GameDesign::isBrakesOn = true;
    w.time().timeScale = 0;
    frames(3);
    EXPECT_EQ(bike->brakeSpeed, 1);
    w.time().timeScale = 1;
    GameDesign::isBrakesOn = false;
    w.frame(kFrame);
    // Division by a zero divisor would give infinity or NaN here, which this check reports more
    // clearly than the comparison after it.
    EXPECT_TRUE(std::isfinite(body->velocity().z));
    EXPECT_NEAR(body->velocity().z, bike->carSpeed * bike->turnSpeed, 1e-5f);
}

TEST_F(Riding, NitrousVisualsFollowTheSpeedFactorExactly) {
    playerBIKEControl::isDoubleSpeed = 2.5f;
    w.frame(kFrame);
    EXPECT_TRUE(flame->activeSelf());
    EXPECT_TRUE(bike->isUsingNitrous);
    EXPECT_TRUE(boost->enabled());
    EXPECT_TRUE(nitrousParticle->activeSelf());
    EXPECT_EQ(ui->neddleIndex, 2);
    // The target pose is picked in the same frame, with no blending; only the anchor's rotation
    // eases towards it.
    EXPECT_EQ(bike->back_currentRotation, bike->Back_RotationTarget);
    EXPECT_NEAR(body->velocity().z, bike->carSpeed * 2.5f * bike->turnSpeed, 1e-4f);

    // Nitrous stays on here, so both needles are wanted in the same frame.
    GameDesign::isBrakesOn = true;
    w.frame(kFrame);
    EXPECT_EQ(ui->neddleIndex, 1) << "the brake's needle wins over the nitrous needle";
    GameDesign::isBrakesOn = false;

    playerBIKEControl::isDoubleSpeed = 1;
    w.frame(kFrame);
    EXPECT_FALSE(flame->activeSelf());
    EXPECT_FALSE(bike->isUsingNitrous);
    EXPECT_FALSE(boost->enabled());
    EXPECT_FALSE(nitrousParticle->activeSelf());
    EXPECT_EQ(ui->neddleIndex, 0);
    // The quaternion constructor takes w first, so this is the identity: no lean.
    EXPECT_EQ(bike->back_currentRotation, ls::quat(1, 0, 0, 0));
}

TEST_F(Riding, UpperBodyEasesIntoTheLeanATenthPerFrame) {
    ls::Transform& back = *bike->backAnchor;
    playerBIKEControl::isDoubleSpeed = 2.5f;
    w.frame(kFrame);  // the lean is chosen in this frame and blended from the next
    w.frame(kFrame);
    // The angle of the rotation still missing between the upper body and the target pose; it would
    // be 0 on arrival. At a tenth per frame, 60 more frames leave 0.9^60 of it, under 0.2 percent.
    float first = glm::angle(back.rotation() * glm::inverse(bike->Back_RotationTarget));
    EXPECT_GT(first, 0.0f);
    frames(60);
    float later = glm::angle(back.rotation() * glm::inverse(bike->Back_RotationTarget));
    EXPECT_LT(later, first);
}

TEST_F(Riding, EnablingStartsTheRunsCountersAndFindsTheLastActiveEffect) {
    // Each counter gets a value other than its starting one, so the checks pass only if enabling
    // really writes them.
    playerBIKEControl::bullets = 3;
    playerBIKEControl::MissilesAmmo = 0;
    playerBIKEControl::TotalDestryedcars = 7;
    playerBIKEControl::TotalDestryedhelies = 2;
    playerBIKEControl::isDoubleSpeed = 2.5f;

    ls::Object& b = w.createObject("Bike2");
    b.setActive(false);
    w.createObject("FlameEffect", &b);
    ls::Object& holder = w.createObject("Holder", &b);
    ls::Object& smoke = w.createObject("SmokeEffect", &holder);
    ls::Object& hidden = w.createObject("HiddenEffect", &b);
    // Depth-first order meets FlameEffect, then SmokeEffect inside Holder, then this one. Being
    // inactive it does not count, so SmokeEffect is the last match.
    hidden.setActive(false);
    auto& second = b.addComponent<playerBIKEControl>();
    b.setActive(true);

    EXPECT_EQ(playerBIKEControl::bullets, 100);
    EXPECT_EQ(playerBIKEControl::MissilesAmmo, 2);
    EXPECT_EQ(playerBIKEControl::TotalDestryedcars, 0);
    EXPECT_EQ(playerBIKEControl::TotalDestryedhelies, 0);
    EXPECT_EQ(playerBIKEControl::isDoubleSpeed, 1);
    EXPECT_EQ(second.PlayerHealth, 100);
    EXPECT_EQ(second.particleParent.get(), &smoke) << "the last active one in depth-first order";
    // The bike enabled last takes the chase camera away from the one the fixture built.
    EXPECT_EQ(chase->targetTrans.object(), &b);
    EXPECT_TRUE(second.rotateDir == 1 || second.rotateDir == -1);
}

TEST_F(Riding, FallSideGoesToMinusOneFiveTimesInEight) {
    int minus = 0;
    const int runs = 800;
    for (int k = 0; k < runs; ++k) {
        // Switching off and on draws a new direction each time.
        bikeObj->setActive(false);
        bikeObj->setActive(true);
        minus += bike->rotateDir == -1;
        ASSERT_TRUE(bike->rotateDir == 1 || bike->rotateDir == -1);
    }
    // About 500 of the 800 draws should be -1. The tolerance of 0.05 is 40 draws, close to three
    // standard deviations of 13.7.
    EXPECT_NEAR(double(minus) / runs, 5.0 / 8, 0.05);
}

TEST_F(Riding, WheelsSpinBackwardsAboutTheirOwnXAxis) {
    ls::Object& wheel = w.createObject("Wheel", bikeObj);
    bike->wheelObjs = {&wheel};
    bike->wheelSpeed = 60;  // one degree per frame
    frames(10);
    ls::quat expected = ls::angleAxis(-10, ls::kRight);
    EXPECT_NEAR(std::abs(glm::dot(wheel.transform().localRotation(), expected)), 1.0f, 1e-5f);
}

}  // namespace

namespace {

struct SceneOrder : RiderScene {};

TEST_F(SceneOrder, ABikeLoadedBeforeTheCameraStillHandsItselfToTheChaseCamera) {
    // The bike is created first, inside one batch, so no camera exists yet when it is built. The
    // link is checked right after the batch ends, without running a frame.
    w.beginBatch();
    buildBike();
    buildCamera();
    w.endBatch();
    EXPECT_EQ(bike->bikeScript.get(), chase);
    EXPECT_EQ(chase->targetTrans.object(), bikeObj);
}

}  // namespace
