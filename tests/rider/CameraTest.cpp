/*
 * Drives the chase camera, the steering and brake poses, the wheel animation and the saddle view
 * through whole frames of a small scene, then reads back transforms, flags and camera settings.
 * Tests place the rider, set input or flip a flag, and step the world before checking, because the
 * components do their work inside the frame. The run's end and the wheel animation are switched
 * through static members, which belong to no single scene, while the saddle view is steered by the
 * chase camera's view index.
 */
#include "RiderScene.h"

#include "platform/render/Animation.h"
#include "rider/CockpitView.h"
#include "rider/editSteer.h"
#include "rider/test.h"

#include <cmath>

namespace {

// The target is set before the first frame, since a camera without one drifts 0.2 units a frame
// and the tests would start from a shifted place.
struct Chase : RiderScene {
    ls::Object* rider = nullptr;
    void SetUp() override {
        RiderScene::SetUp();
        buildCamera();
        rider = &w.createObject("Rider");
        chase->targetTrans = rider;
        w.frame(kFrame);
    }
};

// Index 3 is the last of the four views, so the first change already wraps to 0 and the fifth
// wraps again.
TEST_F(Chase, EveryRunStartsInTheFourthViewAndTheViewsWrap) {
    EXPECT_EQ(chase->camIndex, 3);
    EXPECT_EQ(BIKECamera::Static.get(), chase);
    EXPECT_FLOAT_EQ(chase->speed, 0.2f);
    const int expected[] = {0, 1, 2, 3, 0};
    for (int next : expected) {
        chase->ChangeCamera();
        EXPECT_EQ(chase->camIndex, next);
    }
}

TEST_F(Chase, TheCameraKeepsPaceAlongTheRoadButNotAcrossIt) {
    chase->camIndex = 1;
    struct Case {
        ls::vec3 rider;
    };
    const Case cases[] = {{{3, 0, 100}}, {{-3, 0, 100}}, {{0, 2, 250}}};
    for (const Case& c : cases) {
        rider->transform().setPosition(c.rider);
        w.frame(kFrame);
        // View 1 sits 3 up and 6 behind: a rider at z = 100 puts the camera at z = 94. Neither the
        // rider's x of 3 or -3 nor a height of 2 moves it in x or y.
        ls::vec3 p = camObj->transform().position();
        EXPECT_NEAR(p.x, 0, 1e-4f);
        EXPECT_NEAR(p.y, 3, 1e-4f);
        EXPECT_NEAR(p.z, c.rider.z - 6, 1e-3f);
        // A quaternion and its negative are the same turn, so the absolute dot product is compared
        // with 1.
        EXPECT_NEAR(std::abs(glm::dot(camObj->transform().rotation(), ls::eulerToQuat({5, 0, 0}))), 1.0f, 1e-5f);
    }
}

TEST_F(Chase, AfterTheRunEndsTheCameraDriftsForwardForFourTenthsOfASecondThenStops) {
    chase->camIndex = 3;  // looks straight ahead
    rider->transform().setPosition({0, 0, 50});
    // This frame lets the camera catch up with the rider at z = 50; otherwise that jump would
    // count as the first drift step.
    w.frame(kFrame);
    ls::vec3 start = camObj->transform().position();
    GamePlayController::isGameEnded = true;
    std::vector<float> steps;
    for (int k = 0; k < 40; ++k) {
        float before = camObj->transform().position().z;
        w.frame(kFrame);
        steps.push_back(camObj->transform().position().z - before);
    }
    EXPECT_NEAR(steps.front(), 0.2f, 1e-4f) << "0.2 units per frame";
    int moving = 0;
    for (float s : steps) moving += s > 1e-6f;
    // 0.4 s × 60 is 24 moving frames, and 24 × 0.2 gives the 4.8 units below. The other 16 of the
    // 40 frames show that it stays put.
    EXPECT_EQ(moving, 24) << "0.4 s at 60 frames per second";
    EXPECT_NEAR(camObj->transform().position().z - start.z, 4.8f, 1e-3f);
    EXPECT_NEAR(steps.back(), 0.0f, 1e-6f) << "then it stands still";
    EXPECT_TRUE(chase->justOnce);
    EXPECT_EQ(chase->speed, 0);
}

TEST_F(Chase, ACameraWithoutATargetDrifts) {
    chase->targetTrans.reset();
    chase->camIndex = 3;
    float before = camObj->transform().position().z;
    w.frame(kFrame);
    EXPECT_NEAR(camObj->transform().position().z - before, 0.2f, 1e-4f);
}

TEST_F(Chase, TooFewViewsAreReportedOnceAndLeaveTheCameraWhereItIs) {
    // The camera is still on view 3, now past the end of both lists.
    chase->OffectTypes.resize(2);
    chase->camRotations.resize(2);
    camObj->transform().setPosition({1, 2, 3});
    frames(5);
    EXPECT_EQ(camObj->transform().position(), ls::vec3(1, 2, 3));
    EXPECT_TRUE(w.log().contains("BIKECamera: OffectTypes and camRotations need an entry for view 3"));
    chase->ChangeCamera();
    EXPECT_EQ(chase->camIndex, 0) << "wraps by the length of OffectTypes";
}

struct Poses : RiderScene {};

TEST_F(Poses, SteeringFollowsTheTiltWithNoSmoothing) {
    ls::Object& bars = w.createObject("Handlebars");
    auto& steer = bars.addComponent<editSteer>();
    steer.maxAngle = 30;
    struct Case {
        ls::vec3 acc;
        ls::DeviceOrientation orientation;
        float angle;
    };
    // The first two angles are -maxAngle times the sideways tilt: -30 × 0.5 = -15 and -30 × -0.2 =
    // 6. The last expects -15, neither the -27 that product would give nor the 6 left from the
    // case before. One frame per case leaves no time for easing.
    const Case cases[] = {
        {{0.5f, 0, -1}, ls::DeviceOrientation::FaceUp, -15},
        {{-0.2f, 0, -1}, ls::DeviceOrientation::LandscapeLeft, 6},
        {{0.9f, 0, 0.5f}, ls::DeviceOrientation::FaceDown, -15},
    };
    for (const Case& c : cases) {
        w.input().setAcceleration(c.acc);
        w.input().setOrientation(c.orientation);
        w.frame(kFrame);
        EXPECT_NEAR(steer.currentAngle, c.angle, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(bars.transform().rotation(), ls::eulerToQuat({0, 0, c.angle}))), 1.0f, 1e-5f);
    }
}

TEST_F(Poses, TheBrakePoseTipsForwardAndComesBack) {
    ls::Object& rider = w.createObject("RiderBody");
    ls::Object& poser = w.createObject("Poser");
    poser.addComponent<test>().gb = &rider;
    w.frame(kFrame);
    // The key is down for a single frame, so the tip to -30° and the return both play out after
    // its release.
    w.input().pressKey("UpArrow");
    w.frame(kFrame);
    w.input().releaseKey("UpArrow");
    frames(28);
    EXPECT_NEAR(std::abs(glm::dot(rider.transform().rotation(), ls::eulerToQuat({-30, 0, 0}))), 1.0f, 1e-3f);
    frames(40);
    EXPECT_NEAR(std::abs(glm::dot(rider.transform().rotation(), ls::quat(1, 0, 0, 0))), 1.0f, 1e-3f);
}

TEST_F(Poses, WheelAnimationFreezesOnceTheRunStops) {
    ls::Object& wheels = w.createObject("Wheels");
    auto& anim = wheels.addComponent<ls::Animation>();
    wheels.addComponent<StopTyreSript>();
    // Cleared before the first frame to show that start overwrites it; only a change made after
    // start can freeze the wheels.
    StopTyreSript::TryeAnimation = false;
    w.frame(kFrame);  // start sets it back to true
    EXPECT_TRUE(anim.enabled());
    StopTyreSript::TryeAnimation = false;
    w.frame(kFrame);
    EXPECT_FALSE(anim.enabled());
}

// The view from the saddle: an eye camera on the bike draws instead of the chase camera while the
// chase camera is on that view, with the cockpit shown and rolling into the lean; any other view,
// or the end of the run, gives the picture back to the chase camera as it was.
TEST_F(Chase, TheViewFromTheSaddleStandsInForTheChaseCameraOnlyOnItsView) {
    ls::Camera* lens = camObj->getComponent<ls::Camera>();
    // A mask that is neither empty nor full, so giving it back can be told from a reset to a
    // default.
    lens->cullingMask = 0x0fffu;
    lens->fieldOfView = 60;
    ls::Object& cockpit = w.createObject("Cockpit", rider);
    ls::Object& eyeObj = w.createObject("Eye", &cockpit);
    ls::Camera& eye = eyeObj.addComponent<ls::Camera>();
    ls::Object& bars = w.createObject("Bars", &cockpit);
    auto& view = cockpit.addComponent<CockpitView>();
    view.eye = &eye;
    view.view = 1;
    w.frame(kFrame);
    // The chase lens gives way by drawing no layers and clearing nothing, which leaves the eye's
    // picture alone while it remains the main camera.
    auto standsAside = [&](bool fromSaddle, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(view.active(), fromSaddle);
        EXPECT_EQ(eye.enabled(), fromSaddle);
        EXPECT_EQ(bars.activeSelf(), fromSaddle);
        EXPECT_TRUE(eyeObj.activeSelf()) << "the eye's object stays; only its lens switches";
        EXPECT_EQ(lens->cullingMask, fromSaddle ? 0u : 0x0fffu);
        EXPECT_EQ(lens->clearFlags, fromSaddle ? ls::CameraClear::Nothing : ls::CameraClear::Skybox);
        EXPECT_EQ(ls::Camera::main(w), lens) << "the chase camera stays the main camera";
    };
    standsAside(false, "the fourth view");
    chase->camIndex = 1;
    w.input().setAcceleration({1, 0, -1});
    // One second of frames gives the roll time to settle to within half a degree of the full lean.
    for (int k = 0; k < 60; ++k) w.frame(kFrame);
    standsAside(true, "the view from the saddle");
    EXPECT_NEAR(eye.fieldOfView, lens->fieldOfView, 1e-4f) << "the eye sees as wide as the chase lens";
    const float roll = cockpit.transform().localEulerAngles().z;
    // Angles above 180 are folded to negative ones, so 350 reads as -10 and can be compared with
    // the negative lean.
    EXPECT_NEAR(roll > 180 ? roll - 360 : roll, -view.leanDegrees, 0.5f) << "a lean to the right rolls it clockwise";
    chase->ChangeCamera();
    w.frame(kFrame);
    standsAside(false, "the next view");
    // The tilt input has not been set back, so the level cockpit comes from leaving the view.
    EXPECT_NEAR(cockpit.transform().localEulerAngles().z, 0, 1e-3f);
    chase->camIndex = 1;
    w.frame(kFrame);
    standsAside(true, "back on it");
    // The index is still 1 here, so the end of the run alone must switch the eye off.
    GamePlayController::isGameEnded = true;
    w.frame(kFrame);
    standsAside(false, "the run has ended");
}

}  // namespace
