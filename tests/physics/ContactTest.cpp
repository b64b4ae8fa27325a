// Trigger and collision notifications: each begin once, each end once, to both sides.
#include "PhysicsScene.h"

#include <functional>

namespace {

class Contact : public PhysicsScene {};

// A rider moved by its transform through a zone that hangs under a frozen vehicle body.
TEST_F(Contact, TriggerEnterAndExitComeOnceEachAcrossManySteps) {
    ls::Object& car = box("car", {0, 0, 30}, {2, 2, 4});
    frozen(car);
    ls::Object& zone = box("zone", {3, 0, 30}, {2, 2, 10}, true, &car);
    ls::Object& rider = box("rider", {3, 0, 0});
    frozen(rider);
    Contacts& atRider = record(rider);
    Contacts& atZone = record(zone);
    Contacts& atCar = record(car);

    for (int k = 0; k < 60; ++k) {
        rider.transform().translate({0, 0, 1});
        run(1);
    }
    EXPECT_EQ(atRider.whats(), (Notes{"enter:zone", "exit:zone"}));
    EXPECT_EQ(atZone.whats(), (Notes{"enter:rider", "exit:rider"}));
    // The body's own object hears about its child's trigger too.
    EXPECT_EQ(atCar.whats(), (Notes{"enter:rider", "exit:rider"}));
    // Entered when the boxes first overlap (z 24.5 + 0.5), left after z 35.5.
    ASSERT_EQ(atRider.notes.size(), 2u);
    EXPECT_EQ(atRider.notes[0].frame, 24);
    EXPECT_EQ(atRider.notes[1].frame, 35);
}

TEST_F(Contact, ADynamicBodyDrivenByVelocityEntersAndLeavesOnce) {
    box("coin", {0, 0, 10}, {1, 1, 1}, true);
    ls::Object& rider = box("rider", {0, 0, 0});
    auto& body = dynamic(rider);
    Contacts& atRider = record(rider);
    for (int k = 0; k < 90; ++k) {
        body.setVelocity({0, 0, 12});
        run(1);
    }
    EXPECT_EQ(atRider.whats(), (Notes{"enter:coin", "exit:coin"}));
    EXPECT_NEAR(rider.transform().position().z, 18.0f, 0.05f);
}

TEST_F(Contact, LeavingTheWorldEndsATriggerOverlapOnce) {
    enum class Leave { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider, DisableTheBodySide };
    for (Leave how : {Leave::DisableCollider, Leave::DeactivateObject, Leave::DestroyObject, Leave::DestroyCollider,
                      Leave::DisableTheBodySide}) {
        SCOPED_TRACE(int(how));
        ls::World& world = w;
        ls::Object& coin = box("coin", {0, 0, 0}, {1, 1, 1}, true);
        ls::Ref<ls::Object> coinRef(coin);
        ls::Object& rider = box("rider", {0, 0, 0.5f});
        frozen(rider);
        Contacts& atRider = record(rider);
        Contacts& atCoin = record(coin);
        run(2);
        ASSERT_EQ(atRider.whats(), (Notes{"enter:coin"}));
        switch (how) {
        case Leave::DisableCollider: coin.getComponent<ls::BoxCollider>()->setEnabled(false); break;
        case Leave::DeactivateObject: coin.setActive(false); break;
        case Leave::DestroyObject: world.destroy(coin); break;
        case Leave::DestroyCollider: world.destroy(*coin.getComponent<ls::BoxCollider>()); break;
        case Leave::DisableTheBodySide: rider.getComponent<ls::BoxCollider>()->setEnabled(false); break;
        }
        run(5);
        EXPECT_EQ(atRider.whats(), (Notes{"enter:coin", "exit:coin"}));
        if (how == Leave::DisableCollider || how == Leave::DisableTheBodySide) {
            EXPECT_EQ(atCoin.whats(), (Notes{"enter:rider", "exit:rider"}));
        }
        world.destroy(rider);
        if (ls::isAlive(coinRef)) world.destroy(*coinRef);
        run(1);
    }
}

TEST_F(Contact, ADisabledColliderEnabledAgainBeginsAFreshOverlap) {
    ls::Object& coin = box("coin", {0, 0, 0}, {1, 1, 1}, true);
    ls::Object& rider = box("rider", {0, 0, 0});
    frozen(rider);
    Contacts& atRider = record(rider);
    run(2);
    auto* c = coin.getComponent<ls::BoxCollider>();
    c->setEnabled(false);
    run(2);
    c->setEnabled(true);
    run(2);
    EXPECT_EQ(atRider.whats(), (Notes{"enter:coin", "exit:coin", "enter:coin"}));
}

// Exits are not held for the next step: the overlap has ended by the time the call that took
// the collider out returns, in an update as in a notification handler.
namespace {
class DisableOnUpdate : public ls::Behaviour {
public:
    ls::Collider* target = nullptr;
    std::function<void()> after;
    void update() override {
        if (!target) return;
        target->setEnabled(false);
        target = nullptr;
        after();
    }
};
}  // namespace

TEST_F(Contact, AColliderDisabledInAnUpdateEndsItsOverlapBeforeTheCallReturns) {
    ls::Object& coin = box("coin", {0, 0, 0}, {1, 1, 1}, true);
    ls::Object& rider = box("rider", {0, 0, 0.5f});
    frozen(rider);
    Contacts& atRider = record(rider);
    run(2);
    ASSERT_EQ(atRider.whats(), (Notes{"enter:coin"}));
    auto& disabler = w.createObject("disabler").addComponent<DisableOnUpdate>();
    disabler.target = coin.getComponent<ls::BoxCollider>();
    Notes heardByThen;
    std::int64_t frame = -1;
    disabler.after = [&] {
        heardByThen = atRider.whats();
        frame = w.time().frameCount;
    };
    run(3);
    EXPECT_EQ(heardByThen, (Notes{"enter:coin", "exit:coin"}));
    ASSERT_EQ(atRider.notes.size(), 2u);
    EXPECT_EQ(atRider.notes[1].frame, frame);  // the same frame's update, not the next step
}

// A coin's handler removes the coin's collider while being told: no second enter, one exit.
TEST_F(Contact, ACollectedCoinCannotBeTakenTwice) {
    ls::Object& coin = box("coin", {0, 0, 3}, {1, 1, 1}, true);
    ls::Object& rider = box("rider", {0, 0, 0});
    auto& body = dynamic(rider);
    Contacts& atRider = record(rider);
    int taken = 0;
    atRider.onEnter = [&](ls::Collider& other) {
        ++taken;
        w.destroy(other);
    };
    for (int k = 0; k < 30; ++k) {
        body.setVelocity({0, 0, 10});
        run(1);
    }
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(coin.getComponent<ls::BoxCollider>(), nullptr);
    EXPECT_EQ(atRider.whats(), (Notes{"enter:coin", "exit:coin"}));
}

// Traffic: bodies added at run time and frozen, moved by their transforms, each destroying
// itself on touching the other. Bullet alone reports no pair of two non-dynamic objects.
TEST_F(Contact, TwoFrozenVehiclesTouchingAreBothToldInTheSameStep) {
    ls::Object& a = box("carA", {0, 0, 0}, {2, 2, 4});
    ls::Object& b = box("carB", {0, 0, 10}, {2, 2, 4});
    a.setTag("trafficCar");
    b.setTag("trafficCar");
    run(1);
    frozen(a);
    frozen(b);
    ls::Ref<ls::Object> refA(a), refB(b);
    // The recorders go with their vehicles, so what they hear is copied out as it comes.
    struct Heard {
        std::int64_t frame = -1;
        ls::Collision collision;
        int count = 0;
    } heardA, heardB;
    auto hear = [&](ls::Object& self, Heard& h) {
        return [&](const ls::Collision& c) {
            if (h.count++ == 0) h = Heard{w.time().frameCount, c, 1};
            w.destroy(self);
        };
    };
    record(a).onHit = hear(a, heardA);
    record(b).onHit = hear(b, heardB);
    for (int k = 0; k < 30 && (ls::isAlive(refA) || ls::isAlive(refB)); ++k) {
        if (ls::isAlive(refA)) refA->transform().translate({0, 0, 0.25f});
        if (ls::isAlive(refB)) refB->transform().translate({0, 0, -0.25f});
        run(1);
    }
    ASSERT_EQ(heardA.count, 1);
    ASSERT_EQ(heardB.count, 1);
    EXPECT_EQ(heardA.frame, heardB.frame);
    EXPECT_EQ(heardA.collision.tag, "trafficCar");
    EXPECT_NEAR(heardA.collision.normal.z, -1.0f, 1e-4f);  // pushed back, away from B
    EXPECT_NEAR(heardB.collision.normal.z, 1.0f, 1e-4f);
    EXPECT_EQ(w.find("carA"), nullptr);
    EXPECT_EQ(w.find("carB"), nullptr);
}

TEST_F(Contact, CollisionEnterComesOnceWhileTheBoxesStayTouching) {
    ls::Object& wall = box("wall", {0, 0, 0}, {4, 4, 1});
    ls::Object& car = box("car", {0, 0, 0.9f}, {1, 1, 1});
    frozen(car);
    Contacts& atWall = record(wall);
    Contacts& atCar = record(car);
    run(30);
    EXPECT_EQ(atWall.whats(), (Notes{"hit:car"}));
    EXPECT_EQ(atCar.whats(), (Notes{"hit:wall"}));
    // The point lies between the two boxes where they overlap.
    ls::vec3 p = atCar.notes[0].collision.point;
    EXPECT_NEAR(p.z, 0.45f, 0.06f);
}

TEST_F(Contact, ATriggerBetweenTwoCollidersWithoutBodiesGivesNothing) {
    ls::Object& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    ls::Object& coin = box("coin", {0, 0, 0}, {1, 1, 1}, true);
    ls::Object& post = box("post", {1, 0, 0}, {1, 1, 1});
    Contacts& atZone = record(zone);
    Contacts& atCoin = record(coin);
    Contacts& atPost = record(post);
    run(10);
    EXPECT_TRUE(atZone.notes.empty());
    EXPECT_TRUE(atCoin.notes.empty());
    EXPECT_TRUE(atPost.notes.empty());
    // A body added at run time makes the post count from then on.
    frozen(post);
    run(2);
    EXPECT_EQ(atPost.whats(), (Notes{"enter:zone"}));
    EXPECT_EQ(atZone.whats(), (Notes{"enter:post"}));
    EXPECT_TRUE(atCoin.notes.empty());
}

TEST_F(Contact, AColliderMovedUnderABodyCountsFromThen) {
    ls::Object& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    ls::Object& car = box("car", {10, 0, 0}, {2, 2, 2});
    frozen(car);
    ls::Object& mirror = box("mirror", {0, 0, 0}, {1, 1, 1});
    Contacts& atZone = record(zone);
    run(3);
    EXPECT_TRUE(atZone.notes.empty());
    mirror.setParent(&car);
    run(1);
    EXPECT_EQ(atZone.whats(), (Notes{"enter:mirror"}));
    mirror.setParent(nullptr);
    run(1);
    EXPECT_EQ(atZone.whats(), (Notes{"enter:mirror", "exit:mirror"}));
}

// The magnet enlarges a coin's box; the rider, four units away, is then inside it.
TEST_F(Contact, ABoxEnlargedAtRunTimeStartsOverlapping) {
    ls::Object& coin = box("coin", {4, 0, 0}, {1, 1, 1}, true);
    ls::Object& rider = box("rider", {0, 0, 0});
    frozen(rider);
    Contacts& atRider = record(rider);
    run(5);
    EXPECT_TRUE(atRider.notes.empty());
    auto* c = coin.getComponent<ls::BoxCollider>();
    c->setSize({9, 9, 9});
    run(1);
    EXPECT_EQ(atRider.whats(), (Notes{"enter:coin"}));
    c->size = {1, 1, 1};
    run(1);
    EXPECT_EQ(atRider.whats(), (Notes{"enter:coin", "exit:coin"}));
}

TEST_F(Contact, LayersThatDoNotCollideNeverTouch) {
    ls::Object& coin = box("coin", {0, 0, 0}, {1, 1, 1}, true);
    ls::Object& wall = box("wall", {0, 0, 0}, {1, 1, 1});
    ls::Object& rider = box("rider", {0, 0, 0});
    frozen(rider);
    coin.setLayer(9);
    wall.setLayer(10);
    rider.setLayer(8);
    w.physics().setLayersCollide(8, 9, false);
    EXPECT_FALSE(w.physics().layersCollide(9, 8));
    EXPECT_TRUE(w.physics().layersCollide(8, 10));
    Contacts& atRider = record(rider);
    run(3);
    EXPECT_EQ(atRider.whats(), (Notes{"hit:wall"}));
    // Switched back on: the pair begins; switched off again: it ends.
    w.physics().setLayersCollide(9, 8, true);
    run(1);
    EXPECT_EQ(atRider.whats(), (Notes{"hit:wall", "enter:coin"}));
    w.physics().setLayersCollide(8, 9, false);
    run(1);
    EXPECT_EQ(atRider.whats(), (Notes{"hit:wall", "enter:coin", "exit:coin"}));
}

}  // namespace
