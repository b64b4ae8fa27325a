// The rider's contacts as the physics reports them, with the bike riding into things.
#include "RiderScene.h"

#include "frontend/MainMenu.h"
#include "rider/CloseCall.h"
#include "world/trafficCar.h"

namespace {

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
        for (int k = 0; k < int(seconds * 60) && !done(); ++k) w.frame(kFrame);
    }
};

TEST_F(Contacts, RidingThroughACoinTakesItOnce) {
    w.store().SetInt("coins", 2);
    ls::BoxCollider* box = nullptr;
    ls::Ref<ls::Object> c = &coin({0, 0, 8}, &box).object();
    rideUntil([&] { return !ls::isAlive(c); });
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
    van.speed = 2;
    rideUntil([&] { return bike->currentState == Playerdead; });
    EXPECT_EQ(bike->currentState, Playerdead);
    EXPECT_TRUE(GamePlayController::isGameEnded);
    EXPECT_EQ(van.speed, 0) << "the struck vehicle stops";
    float z = bikeObj->transform().position().z;
    frames(30);
    EXPECT_NEAR(bikeObj->transform().position().z, z, 0.05f) << "the crashed bike stays put";
}

TEST_F(Contacts, RidingThroughAMagnetSwitchesItOn) {
    ls::BoxCollider* coinBox = nullptr;
    coin({0, 3, 400}, &coinBox);
    pickup("Magnet", "Untagged", {0, 0, 6});
    rideUntil([&] { return coinControl::isONMagetPower; });
    EXPECT_TRUE(coinControl::isONMagetPower);
    EXPECT_EQ(coinBox->size, ls::vec3(9, 9, 9));
}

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
    const Case cases[] = {{20, 0}, {20.01f, 10}, {5, 0}};
    for (const Case& c : cases) {
        GamePlayController::collectedCoinsCounts = 0;
        w.store().SetInt("coins", 0);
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
    pass(30);
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 10);
    EXPECT_EQ(GamePlayController::CloseCalls, 1);
}

TEST_F(Award, AnExitWithoutAnEntryMeasuresFromTheLastEntryPoint) {
    rider->transform().setPosition({0, 0, 25});
    zone->onTriggerExit(*riderBox);  // no entry yet: measured from the origin
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 10);
}

}  // namespace
