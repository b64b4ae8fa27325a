/*
 * Tests traffic vehicles: driving, turning wheels, vanishing on contact, and removal once the
 * rider has passed them. The base fixture builds vehicles and handmade collisions, so contact and
 * visibility handlers can be called without a camera or a real crash. The rider is represented
 * solely by a static position, which is written directly and reset around each test. TrafficInView
 * adds a camera and drawn vehicles, so that the world itself reports contacts and lost visibility.
 */
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "rider/playerBIKEControl.h"
#include "world/JustOneHeavyVechileOnScene.h"
#include "world/traffic.h"
#include "world/trafficCar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60;

struct Traffic : ::testing::Test {
    ls::World w;
    void SetUp() override { playerBIKEControl::thisPosition = ls::vec3(0); }
    void TearDown() override { playerBIKEControl::thisPosition = ls::vec3(0); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) w.frame(kFrame);
    }
    // Sets the speeds explicitly, so distances do not depend on defaults: 12 units per second is
    // 0.2 a frame. The box is 4 long, which decides when two vehicles meet.
    trafficCar& car(const std::string& name, ls::vec3 at, const std::string& tag = "trafficCar") {
        ls::Object& o = w.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<ls::BoxCollider>().size = {2, 1.5f, 4};
        auto& c = o.addComponent<trafficCar>();
        c.speed = 12;
        c.wheelTurnSpeed = 30;
        return c;
    }
    // Imitates the report a vehicle gets when it touches the other object. The tag is copied at
    // this moment, so it must be set before the call.
    static ls::Collision touching(ls::Object& other) {
        ls::Collision hit;
        hit.collider = other.getComponent<ls::Collider>();
        hit.object = &other;
        hit.tag = other.tag();
        return hit;
    }
};

TEST_F(Traffic, AVehicleDrivesAlongItsOwnAxisAndSpinsItsWheels) {
    trafficCar& c = car("Sedan", {4, 0, 100});
    c.object().transform().setEulerAngles({0, 180, 0});
    ls::Object& wheel = w.createObject("Wheel", &c.object());
    c.wheelObjs = {&wheel};
    frames(60);  // a vehicle starts and drives in the same frame
    ls::vec3 p = c.object().transform().position();
    EXPECT_NEAR(p.z, 100 - 12, 0.05f) << "12 units per second along its own forward, here -z";
    EXPECT_NEAR(p.x, 4, 1e-3f);
    EXPECT_EQ(c.Health, 100);
    auto* body = c.object().getComponent<ls::Rigidbody>();
    ASSERT_NE(body, nullptr) << "a body is added so contacts are reported";
    // With every axis frozen, physics cannot push the vehicle; its script alone moves it.
    EXPECT_EQ(body->constraints, std::uint32_t(ls::FreezeAll));
    ls::quat spun = ls::angleAxis(60, ls::kRight);  // 2 x 30 degrees per second for 1 s
    // The dot product of two unit quaternions is the cosine of half the angle between them, so a
    // tolerance of 1e-3 accepts about 5 degrees of error.
    EXPECT_NEAR(std::abs(glm::dot(wheel.transform().localRotation(), spun)), 1.0f, 1e-3f);
}

// Wheels turn 2 x 30 degrees per second, so one degree a frame, and the angles below are frame
// counts. A tolerance of 1e-4 on the dot product is about 1.6 degrees.
TEST_F(Traffic, WheelsTurnWhateverTheirListBecomesAndGoneOnesAreLeftOut) {
    trafficCar& c = car("Sedan", {0, 0, 100});
    ls::Object& a = w.createObject("WheelA", &c.object());
    ls::Object& b = w.createObject("WheelB", &c.object());
    ls::Object& spare = w.createObject("Spare", &c.object());
    auto turnedBy = [](const ls::Object& o, float degrees) {
        return std::abs(glm::dot(o.transform().localRotation(), ls::angleAxis(degrees, ls::kRight)));
    };
    // An empty entry sits between two wheels; the ones on either side of it must still turn.
    c.wheelObjs = {&a, nullptr, &b};
    frames(30);  // 30 degrees
    w.destroy(b);
    frames(1);  // b goes at the end of this frame, still turned in it
    // The first place held wheel a and now holds the spare. A turn remembered by place would hand
    // a's 31 degrees to the spare; instead a goes on to 60 and the spare starts from 0.
    c.wheelObjs = {&spare, &a, &b};  // the same places now name other wheels
    frames(29);
    EXPECT_NEAR(turnedBy(a, 60), 1.0f, 1e-4f);
    EXPECT_NEAR(turnedBy(spare, 29), 1.0f, 1e-4f);
    // Once off the list, the spare keeps its 29 degrees while a turns on to 90.
    c.wheelObjs = {&a};
    frames(30);
    EXPECT_NEAR(turnedBy(a, 90), 1.0f, 1e-4f);
    EXPECT_NEAR(turnedBy(spare, 29), 1.0f, 1e-4f);
}

TEST_F(Traffic, AStoppedVehicleStaysWhereItIs) {
    trafficCar& c = car("Sedan", {0, 0, 20});
    w.frame(kFrame);
    // The method is reached by its name through the world, so renaming it would break this route
    // without a compile error.
    w.sendMessage(c.object(), "StopCar");
    ls::vec3 at = c.object().transform().position();
    frames(60);
    EXPECT_EQ(c.object().transform().position(), at);
    EXPECT_EQ(c.wheelTurnSpeed, 0);
}

TEST_F(Traffic, TwoVehiclesThatTouchBothVanish) {
    trafficCar& a = car("A", {0, 0, 50});
    trafficCar& b = car("B", {0, 0, 52});
    w.frame(kFrame);
    // Both sides are told of the contact. No frame runs between the calls, so the first vehicle's
    // object can still be read although it is already marked as destroyed.
    a.onCollisionEnter(touching(b.object()));
    b.onCollisionEnter(touching(a.object()));
    EXPECT_TRUE(a.object().destroyed());
    EXPECT_TRUE(b.object().destroyed());
}

TEST_F(Traffic, OnlyTrafficAndBoxesRemoveAVehicleOnContact) {
    struct Case {
        const char* tag;
        bool removes;
    };
    // The match is on exact spelling and case: "traffic" removes a vehicle and "Traffic" does not.
    // A fresh vehicle is made for each tag because some cases destroy theirs.
    const Case cases[] = {{"trafficCar", true}, {"traffic", true}, {"WoodenBox", true},
                          {"Player", false}, {"Traffic", false}, {"box", false}};
    for (const Case& c : cases) {
        trafficCar& v = car("V", {0, 0, 50});
        ls::Object& other = w.createObject("Other");
        other.setTag(c.tag);
        other.addComponent<ls::BoxCollider>();
        v.onCollisionEnter(touching(other));
        EXPECT_EQ(v.object().destroyed(), c.removes) << c.tag;
    }
}

TEST_F(Traffic, APassedVehicleIsRemovedASecondAfterLeavingTheView) {
    trafficCar& passed = car("Passed", {0, 0, 10});
    trafficCar& ahead = car("Ahead", {0, 0, 300});
    w.frame(kFrame);
    // Stopped, so that both stay put: one at about z = 10, behind the rider's 40, the other at
    // about 300, ahead of it.
    passed.StopCar();
    ahead.StopCar();
    playerBIKEControl::thisPosition = {0, 0, 40};
    passed.onBecameInvisible();
    ahead.onBecameInvisible();
    // Once removed, the object is freed at the end of its frame: watch it through a weak reference.
    const std::weak_ptr<ls::Object> passedObject = passed.object().weak_from_this();
    // 55 frames are about 0.92 s and 65 about 1.08 s, on either side of the one second delay.
    frames(55);
    EXPECT_FALSE(passed.object().destroyed()) << "not before 1 s";
    frames(10);
    auto left = passedObject.lock();
    EXPECT_TRUE(!left || left->destroyed());
    EXPECT_FALSE(ahead.object().destroyed()) << "out of view ahead of the rider it stays";
}

struct Mover : Traffic {
    traffic& mover(const std::string& tag, ls::vec3 at) {
        ls::Object& o = w.createObject("Bus");
        o.setTag(tag);
        o.transform().setPosition(at);
        return o.addComponent<traffic>();
    }
};

TEST_F(Mover, OnlyAnExactAutoBusTagDrivesFast) {
    struct Case {
        const char* tag;
        float speed;
    };
    const Case cases[] = {{"AutoBus", 25}, {"AutoBus2", 5}, {"trafficCar", 5}};
    for (const Case& c : cases) {
        traffic& m = mover(c.tag, {-4, 0, 0});
        w.frame(kFrame);
        // Measured after the first frame, so whatever the start does is not part of the distance.
        // "AutoBus2" gets 5, which shows the whole tag is compared and not its beginning.
        float before = m.object().transform().position().z;
        frames(60);
        EXPECT_NEAR(m.object().transform().position().z - before, c.speed, 0.01f) << c.tag;
    }
}

TEST_F(Mover, VehiclesRightOfTheCentreFaceTheOtherWay) {
    struct Case {
        float x;
        bool turned;
    };
    // The centre itself counts as left: x = 0 is not turned, 0.1 is.
    const Case cases[] = {{0, false}, {0.1f, true}, {-3, false}, {4, true}};
    for (const Case& c : cases) {
        traffic& m = mover("AutoBus", {c.x, 0, 0});
        // Set before the start that uses it. A turned vehicle adds 180 to the yaw of 10 and takes
        // 190; the others keep no rotation at all, so the 10 is not applied to them.
        m.vector = {0, 10, 0};
        w.frame(kFrame);
        ls::quat expected = c.turned ? ls::eulerToQuat({0, 190, 0}) : ls::quat(1, 0, 0, 0);
        EXPECT_NEAR(std::abs(glm::dot(m.object().transform().localRotation(), expected)), 1.0f, 1e-4f) << c.x;
        float before = m.object().transform().position().z;
        w.frame(kFrame);
        // A yaw of 190 degrees points forward towards -z, so a turned vehicle must lose z when it
        // drives.
        EXPECT_EQ(m.object().transform().position().z < before, c.turned) << c.x;
    }
}

TEST_F(Mover, RotAddsAHalfTurnEachTime) {
    traffic& m = mover("AutoBus", {-1, 0, 0});
    m.rot();
    m.rot();
    // The angle accumulates and is not wrapped back to 0 after a full turn.
    EXPECT_EQ(m.vector, ls::vec3(0, 360, 0));
}

TEST_F(Traffic, TheHeavyVehicleMarkerRemovesOnlyItselfTwoSecondsAfterThePass) {
    trafficCar& truck = car("Truck", {0, 0, 50});
    auto& marker = truck.object().addComponent<JustOneHeavyVechileOnScene>();
    frames(30);
    EXPECT_FALSE(marker.destroyed());
    // The truck has reached only about z = 56, so the rider is now far past it and the two seconds
    // begin. 115 frames are about 1.92 s, 125 about 2.08 s.
    playerBIKEControl::thisPosition = {0, 0, 500};
    frames(115);
    EXPECT_FALSE(marker.destroyed());
    frames(10);
    // Looked up through the vehicle, because the marker may be gone and the old reference must not
    // be used.
    EXPECT_EQ(truck.object().getComponent<JustOneHeavyVechileOnScene>(), nullptr);
    EXPECT_FALSE(truck.object().destroyed()) << "the vehicle goes on";
}

struct TrafficInView : Traffic {
    ls::Camera* cam = nullptr;
    void SetUp() override {
        Traffic::SetUp();
        ls::Object& c = w.createObject("Main Camera");
        c.setTag("MainCamera");
        cam = &c.addComponent<ls::Camera>();
        cam->isMain = true;
        cam->farClip = 100;
    }
    // The renderer lets the vehicle be seen, and so leave the view. A yaw of 180 makes it drive
    // towards -z.
    trafficCar& drawn(const std::string& name, ls::vec3 at, float speed, float yaw = 0) {
        trafficCar& c = car(name, at);
        c.object().transform().setEulerAngles({0, yaw, 0});
        c.object().addComponent<ls::MeshRenderer>();
        c.speed = speed;
        return c;
    }
};

TEST_F(TrafficInView, TwoVehiclesDrivingIntoEachOtherVanishTogether) {
    trafficCar& a = drawn("A", {0, 0, 30}, 10);
    trafficCar& b = drawn("B", {0, 0, 50}, 10, 180);
    ls::Ref<ls::Object> ra = &a.object(), rb = &b.object();
    int frame = 0;
    // The centres start 20 apart and the boxes meet at 4, so closing at 20 units per second takes
    // about 0.8 s, or 48 frames. The loop ends when either is gone, so finding both gone
    // afterwards means they went together.
    for (; frame < 120 && ls::isAlive(ra) && ls::isAlive(rb); ++frame) w.frame(kFrame);
    EXPECT_LT(frame, 120) << "they met";
    EXPECT_FALSE(ls::isAlive(ra));
    EXPECT_FALSE(ls::isAlive(rb)) << "in the same step";
}

TEST_F(TrafficInView, AVehicleLeavingTheViewBehindTheRiderGoesASecondLater) {
    // The chase camera sits behind the rider, so traffic leaves its view behind the rider.
    cam->object().transform().setPosition({0, 3, -10});
    trafficCar& back = drawn("Oncoming", {2, 0, 20}, 40, 180);
    ls::Ref<ls::Object> gone = &back.object();
    // Driving from 20 to -11 at 40 units per second takes about 47 frames. -11 is just behind the
    // camera at -10, so the vehicle is out of view by then.
    for (int frame = 0; frame < 120 && back.object().transform().position().z > -11; ++frame) w.frame(kFrame);
    frames(5);  // out of the view now, behind the rider at z = 0
    EXPECT_TRUE(ls::isAlive(gone));
    frames(60);
    EXPECT_FALSE(ls::isAlive(gone));
}

TEST_F(TrafficInView, AVehicleDrivingOutOfViewAheadStays) {
    trafficCar& ahead = drawn("Fast", {2, 0, 60}, 100);
    // Two seconds at 100 units per second bring it to about z = 260. It left the view after about
    // 0.4 s, so the one second delay has long passed and it would be gone if being unseen were
    // enough.
    frames(120);
    EXPECT_GT(ahead.object().transform().position().z, cam->farClip);
    EXPECT_FALSE(ahead.object().destroyed());
}

}  // namespace
