// The rider's contacts as the physics reports them, with the bike riding into things.
#include "RiderScene.h"

#include "menu/MainMenu.h"
#include "platform/render/ParticleSystem.h"
#include "rider/CloseCall.h"
#include "rider/CrashTumble.h"
#include "world/trafficCar.h"

namespace {

// Every test here starts from the full scene with the boost off, and one frame has already run, so
// the components are under way before a test adds obstacles.
struct Contacts : RiderScene {
    void SetUp() override {
        RiderScene::SetUp();
        buildAll();
        buildIndicator();
        w.frame(kFrame);
    }
    /// Rides on until `done` holds or `seconds` have passed.
    template <class F>
    void rideUntil(F done, float seconds = 3) {
        // The default 3 seconds allow 180 frames. `done` is asked before each frame, so a
        // condition that already holds steps nothing. Running out of time is not reported, which
        // is why callers check the condition again afterwards.
        for (int k = 0; k < int(seconds * 60) && !done(); ++k) w.frame(kFrame);
    }
};

TEST_F(Contacts, RidingThroughACoinTakesItOnce) {
    // Two saved coins keep the totals apart: one pickup makes the run's count 1 and the saved
    // count 3.
    w.store().SetInt("coins", 2);
    ls::BoxCollider* box = nullptr;
    ls::Ref<ls::Object> c = &coin({0, 0, 8}, &box).object();
    rideUntil([&] { return !ls::isAlive(c); });
    // Half a second more gives a second take the chance to show; the bike carries two boxes, and
    // both can meet the same coin.
    frames(30);
    EXPECT_FALSE(ls::isAlive(c));
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 1);
    EXPECT_EQ(w.store().GetInt("coins"), 3);
}

TEST_F(Contacts, RidingIntoTrafficCrashes) {
    ls::Object& car = w.createObject("Van");
    car.setTag("trafficCar");
    car.transform().setPosition({0, 0, 10});
    car.addComponent<ls::BoxCollider>().size = {2, 2, 4};
    auto& van = car.addComponent<trafficCar>();
    // The speed starts above zero so that the zero checked below can only come from the crash.
    van.speed = 2;
    rideUntil([&] { return bike->currentState == Playerdead; });
    EXPECT_EQ(bike->currentState, Playerdead);
    EXPECT_TRUE(GamePlayController::isGameEnded);
    EXPECT_EQ(van.speed, 0) << "the struck vehicle stops";
    float z = bikeObj->transform().position().z;
    frames(30);
    EXPECT_NEAR(bikeObj->transform().position().z, z, 0.05f) << "the crashed bike stays put";
}

TEST_F(Contacts, ACrashThrowsSparksAndDebrisAndFlashesTheScreenOnce) {
    ls::ParticleSystem* fx[2] = {};
    const char* names[2] = {"CrashSparks", "CrashDebris"};
    for (int k = 0; k < 2; ++k) {
        ls::Object& o = w.createObject(names[k], bikeObj);
        // With no play on awake, no looping and no steady rate, particles come only from a burst
        // that something starts, so a count of 5 stands for one burst.
        fx[k] = &o.addComponent<ls::ParticleSystem>();
        fx[k]->playOnAwake = false;
        fx[k]->looping = false;
        fx[k]->rate = 0;
        fx[k]->burst = 5;
    }
    ls::Object& flashObj = w.createObject("CrashFlash");
    auto& flash = flashObj.addComponent<ls::Image>();
    flash.color = {1, 1, 1, 0};
    // These frames run before the van exists, to show that the effects do not start by themselves.
    frames(2);
    EXPECT_EQ(fx[0]->particleCount() + fx[1]->particleCount(), 0) << "nothing before the crash";

    ls::Object& car = w.createObject("Van");
    car.setTag("trafficCar");
    car.transform().setPosition({0, 0, 10});
    car.addComponent<ls::BoxCollider>().size = {2, 2, 4};
    car.addComponent<trafficCar>().speed = 2;
    rideUntil([&] { return bike->currentState == Playerdead; });
    ASSERT_EQ(bike->currentState, Playerdead);
    // The loop ends as soon as the crash state shows; one more frame lets the bursts and the flash
    // appear before they are measured.
    w.frame(kFrame);
    EXPECT_EQ(fx[0]->particleCount(), 5);
    EXPECT_EQ(fx[1]->particleCount(), 5);
    EXPECT_GT(flash.color.a, 0.3f) << "the flash shows at once";
    frames(40);
    EXPECT_NEAR(flash.color.a, 0, 1e-3f) << "and is gone within a moment";
}

TEST_F(Contacts, ACrashIntoAVehiclesHullStopsAndTurnsTheWholeVehicle) {
    // A bus is hit on its hull, a child collider; the bus itself stops and turns, hull and all.
    ls::Object& bus = w.createObject("Bus");
    bus.setTag("AutoBus");
    bus.transform().setPosition({0, 0, 10});
    // The bus starts at 10 degrees, which is none of the accepted end angles, so a bus that never
    // turns fails the test.
    bus.transform().setEulerAngles({0, 10, 0});
    auto& driver = bus.addComponent<trafficCar>();
    driver.speed = 2;
    ls::Object& hull = w.createObject("Hull", &bus);
    // The tag that marks traffic and the collider sit on the hull, while the speed sits on the
    // parent. The crash has to get from the struck child to the bus to stop it.
    hull.setTag("trafficCar");
    hull.addComponent<ls::BoxCollider>().size = {2, 2, 4};
    rideUntil([&] { return bike->currentState == Playerdead; });
    ASSERT_EQ(bike->currentState, Playerdead);
    EXPECT_EQ(driver.speed, 0) << "the bus stops";
    frames(70);
    const float yaw = bus.transform().eulerAngles().y;
    // Brings angles above 180 into the signed range: 335 becomes -25, so a left turn compares with
    // -25.
    const float wrapped = yaw > 180 ? yaw - 360 : yaw;
    EXPECT_TRUE(std::abs(wrapped + 25) < 0.5f || std::abs(wrapped) < 0.5f || std::abs(wrapped - 25) < 0.5f)
        << "the bus turned to one of -25, 0, 25 degrees, not " << wrapped;
    // Two unit quaternions describe the same rotation when their dot product is 1 or -1, hence the
    // absolute value. Had the hull been turned instead of the bus, its local rotation would no
    // longer be the identity.
    EXPECT_NEAR(std::abs(glm::dot(hull.transform().localRotation(), ls::quat(1, 0, 0, 0))), 1.0f, 1e-5f)
        << "the hull stays in its place on the bus";
}

TEST_F(Contacts, TheCrashShakeRidesOnTheCamerasDriftAndThenLeavesIt) {
    // Entry 3 of the tables in buildCamera has the offset {1, 6, -12} and zero rotation; another
    // entry would tilt the drift and break the z sum below.
    chase->camIndex = 3;  // looks straight ahead, so the drift is along +z
    ls::Object& car = w.createObject("Van");
    car.setTag("trafficCar");
    car.transform().setPosition({0, 0, 10});
    car.addComponent<ls::BoxCollider>().size = {2, 2, 4};
    car.addComponent<trafficCar>().speed = 2;
    ls::vec3 before = camObj->transform().position();
    for (int k = 0; k < 300 && !GamePlayController::isGameEnded; ++k) {
        // Taken ahead of each frame, so after the loop it holds the last camera position from
        // before the crash frame, with no shake in it.
        before = camObj->transform().position();
        w.frame(kFrame);
    }
    ASSERT_TRUE(GamePlayController::isGameEnded);
    frames(60);  // the shake lasts 0.6 s, the drift 0.4 s
    const ls::vec3 after = camObj->transform().position();
    // 24 frames of 0.2 make 4.8 and 25 make 5.0; the tolerance around 5.0 accepts 4.75 to 5.25, so
    // either count passes.
    EXPECT_NEAR(after.z - before.z, 4.8f + 0.2f, 0.25f) << "24 or 25 frames of 0.2 units forward, shaken or not";
    EXPECT_NEAR(after.x, before.x, 1e-3f) << "the shake leaves nothing behind";
    EXPECT_NEAR(after.y, before.y, 1e-3f);
}

// The bike's looks slide and roll clear of the vehicle it hit, the rider leaves whole, the
// vehicle is shoved on; the bike's own object, frozen by the crash, stays where it struck.
TEST_F(Contacts, ACrashFlingsTheBikeClearAndTheRiderWholeAndShovesTheVehicle) {
    // The looks are children of the bike, so they can move in local space while the bike's own
    // object stands still. The torso hangs from the back anchor instead.
    ls::Object& model = w.createObject("Model", bikeObj);
    ls::Object& legs = w.createObject("RiderLower", bikeObj);
    ls::Object& torso = w.createObject("Torso", &bike->backAnchor->object());
    auto& tumble = bikeObj->addComponent<CrashTumble>();
    tumble.bikeModel = &model;
    tumble.riderLower = &legs;
    ls::Object& car = w.createObject("Van");
    car.setTag("trafficCar");
    car.transform().setPosition({0, 0, 10});
    car.addComponent<ls::BoxCollider>().size = {2, 2, 4};
    car.addComponent<trafficCar>().speed = 2;
    // Where the van stood when it was hit.
    float struckZ = 0;
    // The crash is tested before the position is stored, so struckZ keeps the value from before
    // the crash frame and the shove is measured in full.
    rideUntil([&] {
        if (bike->currentState == Playerdead) return true;
        struckZ = car.transform().position().z;
        return false;
    });
    ASSERT_EQ(bike->currentState, Playerdead);
    const float bikeZ = bikeObj->transform().position().z;
    // Three frames are early enough to catch the model still in the air; the resting pose is
    // checked two seconds later.
    frames(3);
    EXPECT_GT(model.transform().localPosition().y, 0.1f) << "thrown up by the hit";
    frames(120);
    const ls::vec3 p = model.transform().localPosition();
    // A rotateDir of zero counts as the positive side.
    const float side = bike->rotateDir < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(p.x, side * tumble.slideAside, 0.01f) << "towards the side the rider is thrown, clear of the van";
    EXPECT_NEAR(p.z, tumble.slideAhead, 0.01f);
    // The up vector's y is 1 when upright and 0 when flat on the side; below 0.2 means within
    // about 12 degrees of flat.
    EXPECT_LT(std::abs(model.transform().up().y), 0.2f) << "lying on its flank";
    EXPECT_NEAR(bikeObj->transform().position().z, bikeZ, 0.05f) << "the bike's body stays frozen";
    EXPECT_NEAR(car.transform().position().z - struckZ, 1.6f, 0.02f) << "the struck van is shoved on";
    // The torso was created directly under the back anchor, so a different parent here shows that
    // the tumble put a pivot between them.
    ls::Object* pivot = torso.parent();
    ASSERT_TRUE(pivot);
    EXPECT_EQ(pivot->parent(), &bike->backAnchor->object()) << "the body's parts turn in a pivot of the upper body";
    EXPECT_EQ(legs.parent(), pivot) << "the legs go with the body";
    // A full turn may bring the quaternion back as -1 instead of 1, which is the same pose; the
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(pivot->transform().localRotation(), ls::quat(1, 0, 0, 0))), 1.0f, 1e-4f)
        << "one whole somersault, ending in the fall's own pose";
}

TEST_F(Contacts, ARiderStoppedByTheClockStaysUpright) {
    ls::Object& model = w.createObject("Model", bikeObj);
    auto& tumble = bikeObj->addComponent<CrashTumble>();
    tumble.bikeModel = &model;
    GameDesign::timeend = true;
    ls::Object& car = w.createObject("Van");
    car.setTag("trafficCar");
    car.transform().setPosition({0, 0, 10});
    car.addComponent<ls::BoxCollider>().size = {2, 2, 4};
    car.addComponent<trafficCar>().speed = 2;
    // Waits for the end of the run, not for Playerdead: with timeend set the bike stays
    // playerLive, and waiting for the crash state would only run out the time.
    rideUntil([&] { return GamePlayController::isGameEnded; });
    ASSERT_TRUE(GamePlayController::isGameEnded);
    frames(60);
    EXPECT_EQ(bike->currentState, playerLive);
    // A negative elapsed time shows that the tumble has not begun.
    EXPECT_LT(tumble.elapsed(), 0);
    EXPECT_EQ(model.transform().localPosition(), ls::vec3(0));
    EXPECT_NEAR(model.transform().up().y, 1.0f, 1e-5f);
}

TEST_F(Contacts, RidingThroughAMagnetSwitchesItOn) {
    ls::BoxCollider* coinBox = nullptr;
    // This coin lies far up the road so that it is still there when its box is read. The box
    // starts at {1.5, 1.5, 0.5}, so 9 on each axis is the magnet's doing.
    coin({0, 3, 400}, &coinBox);
    // The pickup has neither a script nor a telling tag, which leaves its name to mark it as a
    // magnet.
    pickup("Magnet", "Untagged", {0, 0, 6});
    rideUntil([&] { return coinControl::isONMagetPower; });
    EXPECT_TRUE(coinControl::isONMagetPower);
    EXPECT_EQ(coinBox->size, ls::vec3(9, 9, 9));
}

// Tests the close-call zone without bike or physics: a plain object tagged Player stands in for
// the rider, and pass() calls the zone's trigger handlers directly. The endless flag is static, so
// it is cleared on both sides of a test.
struct Award : RiderScene {
    CloseCall* zone = nullptr;
    ls::Object* rider = nullptr;
    ls::BoxCollider* riderBox = nullptr;
    ls::Object* message = nullptr;
    void SetUp() override {
        RiderScene::SetUp();
        MainMenu::endless = false;
        buildControls();
        buildIndicator();
        message = &w.createObject("AwardMessage");
        message->setActive(false);
        ui->messageParent = message;
        ls::Object& z = w.createObject("CloseCallZone");
        z.addComponent<ls::BoxCollider>().isTrigger = true;
        zone = &z.addComponent<CloseCall>();
        rider = &w.createObject("Rider");
        rider->setTag("Player");
        riderBox = &rider->addComponent<ls::BoxCollider>();
    }
    void TearDown() override {
        MainMenu::endless = false;
        RiderScene::TearDown();
    }
    void pass(float length) {
        // Only z changes between entry and exit, so the distance covered is exactly `length`.
        // Starting at 100 would expose a distance measured from the origin.
        rider->transform().setPosition({2, 0, 100});
        zone->onTriggerEnter(*riderBox);
        rider->transform().setPosition({2, 0, 100 + length});
        zone->onTriggerExit(*riderBox);
    }
};

TEST_F(Award, APassOfMoreThanTwentyUnitsEarnsTheAward) {
    struct Case {
        float length;
        int coins;
    };
    // The limit itself earns nothing: 20 gives 0 coins and 20.01 gives 10.
    const Case cases[] = {{20, 0}, {20.01f, 10}, {5, 0}};
    for (const Case& c : cases) {
        GamePlayController::collectedCoinsCounts = 0;
        w.store().SetInt("coins", 0);
        // The message has to be hidden again each round, since one still showing from the 20.01
        // case would block an award by itself.
        message->setActive(false);
        pass(c.length);
        EXPECT_EQ(GamePlayController::collectedCoinsCounts, c.coins) << c.length;
        EXPECT_EQ(w.store().GetInt("coins"), c.coins) << c.length;
    }
}

TEST_F(Award, ASecondCloseCallWhileTheMessageShowsEarnsNothing) {
    MainMenu::endless = true;
    pass(30);
    EXPECT_EQ(GamePlayController::CloseCalls, 1);
    // No frame runs between the passes, so the message is still up; a second award would make 20
    // coins and 2 close calls.
    pass(30);
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 10);
    EXPECT_EQ(GamePlayController::CloseCalls, 1);
}

TEST_F(Award, ACrashedRiderLeavingAZoneEarnsNothing) {
    MainMenu::endless = true;
    GamePlayController::isGameEnded = true;
    pass(30);
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 0);
    EXPECT_EQ(GamePlayController::CloseCalls, 0);
    EXPECT_FALSE(message->activeSelf());
}

TEST_F(Award, AnExitWithoutAnEntryMeasuresFromTheLastEntryPoint) {
    // 25 units from the origin is over the limit of 20, so the award is paid.
    rider->transform().setPosition({0, 0, 25});
    zone->onTriggerExit(*riderBox);  // no entry yet: measured from the origin
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 10);
}

}  // namespace
