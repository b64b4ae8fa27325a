// Bodies: what Bullet integrates and what follows its transform.
#include "PhysicsScene.h"

#include "platform/Math.h"

namespace {

class Body : public PhysicsScene {};

TEST_F(Body, AFrozenBodyIsNotPushedByADynamicOne) {
    ls::Object& car = box("car", {0, 0, 5}, {2, 2, 2});
    frozen(car);
    ls::Object& rider = box("rider", {0, 0, 0});
    auto& body = dynamic(rider);
    body.mass = 50;
    Contacts& atCar = record(car);
    Contacts& atRider = record(rider);
    for (int k = 0; k < 60; ++k) {
        body.setVelocity({0, 0, 10});
        run(1);
    }
    EXPECT_EQ(car.transform().position(), ls::vec3(0, 0, 5));
    // Held at the car's back face (z 4) by its own half length.
    EXPECT_NEAR(rider.transform().position().z, 3.5f, 0.1f);
    EXPECT_EQ(atCar.whats(), (Notes{"hit:rider"}));
    EXPECT_EQ(atRider.whats(), (Notes{"hit:car"}));
}

TEST_F(Body, AFrozenBodyMovedByItsTransformPushesADynamicOne) {
    ls::Object& car = box("car", {0, 0, 0}, {2, 2, 2});
    frozen(car);
    ls::Object& crate = box("crate", {0, 0, 3}, {1, 1, 1});
    dynamic(crate);
    for (int k = 0; k < 60; ++k) {
        car.transform().translate({0, 0, 0.1f});
        run(1);
    }
    EXPECT_NEAR(car.transform().position().z, 6.0f, 1e-4f);
    // Shoved along ahead of the car's front face (z 7) rather than passed through; the push is
    // Bullet's penetration recovery, so the crate rides a little inside the car.
    EXPECT_GT(crate.transform().position().z, 6.9f);
    EXPECT_NEAR(crate.transform().position().y, 0.0f, 0.05f);
}

TEST_F(Body, GravitySwitchedOnMidRunMakesABodyFall) {
    ls::Object& o = box("crate", {0, 10, 0});
    auto& body = dynamic(o);
    run(30);
    EXPECT_FLOAT_EQ(o.transform().position().y, 10.0f);
    body.useGravity = true;
    run(30);
    // Half a second of free fall: about g·t²/2 = 1.23 m, and falling at about g·t.
    EXPECT_NEAR(o.transform().position().y, 10.0f - 1.23f, 0.05f);
    EXPECT_NEAR(body.velocity().y, -4.9f, 0.1f);
}

TEST_F(Body, VelocityPositionAndRotationSetOnADynamicBodyTakeEffectAtOnce) {
    ls::Object& o = box("rider", {0, 0, 0});
    auto& body = dynamic(o);
    run(1);
    body.setVelocity({1, 0, 20});
    EXPECT_EQ(body.velocity(), ls::vec3(1, 0, 20));
    body.setPosition({3, 0, 7});
    body.setRotation(ls::eulerToQuat({0, 30, 0}));
    EXPECT_EQ(o.transform().position(), ls::vec3(3, 0, 7));
    run(1);
    // One step from the set pose at the set velocity.
    EXPECT_NEAR(o.transform().position().x, 3 + 1 * kDt, 1e-4f);
    EXPECT_NEAR(o.transform().position().z, 7 + 20 * kDt, 1e-4f);
    EXPECT_NEAR(o.transform().eulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(Body, FrozenPositionAxesStayWhateverTheVelocity) {
    ls::Object& o = box("rider", {0, 2, 0});
    auto& body = dynamic(o, true);
    body.constraints = ls::FreezePositionY | ls::FreezeRotation;
    for (int k = 0; k < 30; ++k) {
        body.setVelocity({2, 5, 0});
        run(1);
    }
    EXPECT_FLOAT_EQ(o.transform().position().y, 2.0f);
    EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-3f);
}

TEST_F(Body, DragSlowsABody) {
    ls::Object& o = box("rider", {0, 0, 0});
    auto& body = dynamic(o);
    body.drag = 1;
    body.setVelocity({0, 0, 10});
    run(60);
    // One second at a drag of 1 per second: about 10·e⁻¹.
    EXPECT_NEAR(body.velocity().z, 3.68f, 0.1f);
}

// The crash: told of the hit, the rider freezes and switches its first collider off; from then
// on it follows its transform and hears nothing more from that vehicle.
TEST_F(Body, ARiderFrozenOnItsFirstHitStaysWhereItStopped) {
    ls::Object& car = box("car", {0, 0, 10}, {2, 2, 4});
    car.setTag("trafficCar");
    frozen(car);
    ls::Object& rider = box("rider", {0, 0, 0});
    auto& body = dynamic(rider, true);
    body.constraints = ls::FreezeRotation;
    Contacts& atRider = record(rider);
    bool crashed = false;
    atRider.onHit = [&](const ls::Collision& c) {
        ASSERT_EQ(c.tag, "trafficCar");
        crashed = true;
        body.setVelocity({0, 0, 0});
        body.constraints = ls::FreezeAll;
        rider.getComponent<ls::Collider>()->setEnabled(false);
    };
    for (int k = 0; k < 60 && !crashed; ++k) {
        // The riding step: velocity every frame, height forced to 0, yaw from the sideways speed.
        body.setVelocity({0.5f, 0, 15});
        ls::vec3 p = body.position();
        body.setPosition({p.x, 0, p.z});
        body.setRotation(ls::eulerToQuat({0, body.velocity().x, 0}));
        run(1);
    }
    ASSERT_TRUE(crashed);
    ls::vec3 stopped = rider.transform().position();
    EXPECT_LT(stopped.z, 8.0f);
    run(30);
    EXPECT_EQ(rider.transform().position(), stopped);
    EXPECT_EQ(atRider.whats(), (Notes{"hit:car"}));
}

// Colliders on children of a dynamic body ride with it, and both objects are told.
TEST_F(Body, ChildCollidersMoveWithTheirDynamicBody) {
    ls::Object& rider = w.createObject("rider");
    auto& body = dynamic(rider);
    ls::Object& front = box("front", {0, 0, 1}, {1, 1, 1}, false, &rider);
    box("coin", {0, 0, 10}, {1, 1, 1}, true);
    Contacts& atRider = record(rider);
    Contacts& atFront = record(front);
    for (int k = 0; k < 45; ++k) {
        body.setVelocity({0, 0, 20});
        run(1);
    }
    EXPECT_NEAR(front.transform().position().z, 16.0f, 1e-3f);
    EXPECT_EQ(atFront.whats(), (Notes{"enter:coin", "exit:coin"}));
    EXPECT_EQ(atRider.whats(), (Notes{"enter:coin", "exit:coin"}));
}

}  // namespace
