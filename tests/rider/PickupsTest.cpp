/*
 * Puts a standing rider in the full scene and calls its trigger and collision handlers by hand,
 * then checks coins, magnets, refills, time bonuses and crashes. Triggers are told apart by object
 * name or tag, collisions by tag. Effects due within the handler are checked at once; flights,
 * timed ends and removals are checked after a number of frames. Much of the state is static, and
 * the gameEnded event outlives a fixture, so its handler has to be removed at the end.
 */
#include "RiderScene.h"

#include "world/trafficCar.h"

namespace {

struct Pickups : RiderScene {
    ls::Object* magnetEffect = nullptr;
    void SetUp() override {
        RiderScene::SetUp();
        buildAll();
        buildIndicator();
        bike->carSpeed = 0;  // the rider stands at the origin; contacts are made by hand
        magnetEffect = &w.createObject("MagnetEffect");
        magnetEffect->setActive(false);
        bike->Particlemagnet = magnetEffect;
        w.frame(kFrame);
    }
    int gameEndedRaised = 0;
    // Subscribing is left to the tests that need it, since one of them checks a crash with no
    // handler at all. The fixture passes itself as the owner so that TearDown can remove the
    // handler.
    void countGameEnded() {
        playerBIKEControl::gameEnded.add(this, [this](ls::Object* sender, const ls::EventArgs&) {
            EXPECT_EQ(sender, nullptr);
            ++gameEndedRaised;
        });
    }
    void TearDown() override {
        // The handler holds a pointer to this fixture while the event is static. Left in place, it
        // would be called after the fixture is gone.
        playerBIKEControl::gameEnded.removeOwner(this);
        RiderScene::TearDown();
    }
    // Builds the contact that physics would report. The tag is read when this is called, so it has
    // to be set on the object beforehand.
    ls::Collision hitBy(ls::BoxCollider& c) {
        ls::Collision hit;
        hit.collider = &c;
        hit.object = &c.object();
        hit.tag = c.object().tag();
        return hit;
    }
    // Returns the driver and passes the collider out through boxOut. The speeds of 8 and 100 are
    // not zero, so a stop can be told from a vehicle that never moved.
    trafficCar& vehicle(const std::string& tag, ls::BoxCollider** boxOut) {
        ls::Object& v = w.createObject("Sedan");
        v.setTag(tag);
        v.transform().setPosition({0, 0, 5});
        *boxOut = &v.addComponent<ls::BoxCollider>();
        auto& car = v.addComponent<trafficCar>();
        car.speed = 8;
        car.wheelTurnSpeed = 100;
        return car;
    }
};

TEST_F(Pickups, ACoinIsCountedOnceAndRaisesTheStoredCoins) {
    w.store().SetInt("coins", 5);
    ls::BoxCollider* box = nullptr;
    coinControl& c = coin({0, 3, 12}, &box);
    w.frame(kFrame);
    bike->onTriggerEnter(*box);
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 1);
    EXPECT_EQ(w.store().GetInt("coins"), 6);
    EXPECT_TRUE(c.moveToPlayer);
    EXPECT_EQ(audios[2]->playCount(), 1) << "the coin sound of \"Audios\"";
    EXPECT_EQ(c.object().getComponent<ls::BoxCollider>(), nullptr) << "its collider is gone, so no second contact";
    // The coin is removed 0.5 s after it was taken at the latest.
    ls::Ref<ls::Object> taken = &c.object();
    // 32 frames are about 0.53 s, just past the half second.
    frames(32);
    EXPECT_FALSE(ls::isAlive(taken));
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 1);
}

TEST_F(Pickups, ATakenCoinFliesTwoUnitsAFrameAndChimesOnceBehindTheRider) {
    // Rider standing at the origin; a coin taken ahead flies to it and waits for the removal.
    ls::BoxCollider* box = nullptr;
    coinControl& ahead = coin({0, 0, 9}, &box);
    w.frame(kFrame);
    bike->onTriggerEnter(*box);
    ls::vec3 before = ahead.transform().position();
    w.frame(kFrame);
    EXPECT_NEAR(glm::distance(before, ahead.transform().position()), 2.0f, 1e-4f);
    // Nine frames at 2 units would cover 18, twice the distance, so the coin has arrived. They
    // take 0.15 s, well before the timed removal.
    frames(8);
    EXPECT_EQ(coinSource->playCount(), 0) << "a coin that reaches the rider without passing it makes no chime";

    // A coin already level with or behind the rider after its step chimes and goes.
    coinControl& behind = coin({3, 0, -1}, &box);
    w.frame(kFrame);
    bike->onTriggerEnter(*box);
    ls::Ref<ls::Object> behindObj = &behind.object();
    w.frame(kFrame);
    EXPECT_EQ(coinSource->playCount(), 1);
    w.frame(kFrame);
    EXPECT_FALSE(ls::isAlive(behindObj));
}

TEST_F(Pickups, UnderNitrousATakenCoinFliesFiveUnitsAFrame) {
    ls::BoxCollider* box = nullptr;
    coinControl& c = coin({0, 0, 40}, &box);
    w.frame(kFrame);
    bike->onTriggerEnter(*box);
    // The factor changes after the coin was taken, so the flight must read it on each step. The 2
    // units of an ordinary step times 2.5 make 5.
    playerBIKEControl::isDoubleSpeed = 2.5f;
    ls::vec3 before = c.transform().position();
    w.frame(kFrame);
    EXPECT_NEAR(glm::distance(before, c.transform().position()), 5.0f, 0.05f);
}

TEST_F(Pickups, MagnetEnlargesEveryCoinAndCoinsLaidDuringItAndEndsOnTime) {
    ls::BoxCollider* early = nullptr;
    coin({0, 3, 50}, &early);
    ls::BoxCollider& magnet = pickup("CoinMagnet", "Untagged", {0, 5, 20});
    w.frame(kFrame);
    bike->onTriggerEnter(magnet);
    EXPECT_TRUE(coinControl::isONMagetPower);
    EXPECT_EQ(early->size, ls::vec3(9, 9, 9));
    EXPECT_TRUE(magnetEffect->activeSelf());
    EXPECT_TRUE(magnet.object().destroyed());
    EXPECT_EQ(sound->audioSources[0]->playCount() + sound->audioSources[1]->playCount(), 1) << "the pickup sound";

    ls::BoxCollider* during = nullptr;
    coin({2, 3, 60}, &during);
    // No frame has run since this coin was laid, so it must take the larger size while being
    // built.
    EXPECT_EQ(during->size, ls::vec3(9, 9, 9)) << "a coin laid while the magnet is on";

    // The magnet lasts 3 s, or 180 frames; two more leave room for rounding.
    frames(3 * 60 + 2);
    EXPECT_FALSE(coinControl::isONMagetPower);
    EXPECT_FALSE(magnetEffect->activeSelf());
    EXPECT_EQ(early->size, ls::vec3(1.5f, 1.5f, 0.5f));
    EXPECT_EQ(during->size, ls::vec3(1.5f, 1.5f, 0.5f));

    ls::BoxCollider* after = nullptr;
    coin({2, 3, 70}, &after);
    EXPECT_EQ(after->size, ls::vec3(1.5f, 1.5f, 0.5f));
}

TEST_F(Pickups, EachPickupKindSoundsItsOwnClipAndFallsBackToTheSharedOne) {
    auto named = [](const char* name) {
        auto c = RiderScene::clip(0.3f);
        c->name = name;
        return c;
    };
    sound->pickUpSound->name = "shared";
    sound->magnetSound = named("magnet");
    sound->nitrousSound = named("nitrous");
    sound->timeBonusSound = named("time");
    // Either shared source may play the sound, so both are searched. The result is an empty string
    // when neither has played.
    auto lastPlayed = [&] {
        std::string last;
        for (auto* s : {shared0, shared1})
            if (!s->playedClips().empty() && s->playCount() > 0) last = s->playedClips().back();
        return last;
    };
    struct Case {
        const char* pickup;
        const char* tag;
        const char* heard;
    };
    const Case cases[] = {{"CoinMagnet", "Untagged", "magnet"}, {"InstantNitrous", "Untagged", "nitrous"},
                          {"TimeBonus", "Ammo", "time"}};
    for (const Case& c : cases) {
        // The histories are emptied so that a clip heard in an earlier case cannot satisfy this
        // one.
        shared0->playedClips_.clear();
        shared1->playedClips_.clear();
        bike->onTriggerEnter(pickup(c.pickup, c.tag, {0, 5, 20}));
        EXPECT_EQ(lastPlayed(), c.heard) << c.pickup;
        frames(40);  // both shared sources fall silent again
    }
    sound->nitrousSound.reset();
    shared0->playedClips_.clear();
    shared1->playedClips_.clear();
    bike->onTriggerEnter(pickup("InstantNitrous", "Untagged", {0, 5, 20}));
    EXPECT_EQ(lastPlayed(), "shared") << "a kind without a clip of its own";
}

TEST_F(Pickups, MagnetLastsTheBaseTimePlusTheBoughtSeconds) {
    coin({0, 3, 500});  // the magnet state is kept by the coins
    for (int bought : {0, 4}) {
        w.store().SetInt("MagnetCount", bought);
        ls::BoxCollider& magnet = pickup("Magnet", "Untagged", {0, 5, 20});
        bike->onTriggerEnter(magnet);
        // Nothing bought gives 180 frames, four seconds bought give 420. The magnet is checked
        // three frames before and three frames after that moment.
        const int lasting = int((3.0f + float(bought)) * 60);
        frames(lasting - 3);
        EXPECT_TRUE(coinControl::isONMagetPower) << bought << " bought seconds";
        frames(6);
        EXPECT_FALSE(coinControl::isONMagetPower) << bought << " bought seconds";
    }
}

TEST_F(Pickups, ASecondMagnetDoesNotExtendTheFirst) {
    coin({0, 3, 500});
    bike->onTriggerEnter(pickup("Magnet", "Untagged", {0, 5, 20}));
    frames(120);
    bike->onTriggerEnter(pickup("Magnet", "Untagged", {0, 5, 40}));
    // The second magnet came at 2 s. At frame 183 the first one's end has passed, while a full
    // term for the second would run to frame 300.
    frames(60 + 3);
    EXPECT_FALSE(coinControl::isONMagetPower) << "the earliest scheduled end switches it off";
}

TEST_F(Pickups, NitrousRefillAddsThirtyWithNoCap) {
    NitrousIndicator::NitrousCount = 90;
    // The name with the (Clone) suffix counts as well as the bare one used elsewhere, so the match
    // is not on the whole name.
    ls::BoxCollider& refill = pickup("InstantNitrous(Clone)", "Untagged", {0, 5, 20});
    bike->onTriggerEnter(refill);
    // A close call adds nothing from 100 on, but a refill goes past it: 90 plus 30 gives 120.
    EXPECT_EQ(NitrousIndicator::NitrousCount, 120);
    EXPECT_EQ(slider->value, 120);
    EXPECT_TRUE(refill.object().destroyed());
}

TEST_F(Pickups, OnlyAnExactAmmoTagGivesTheTimeBonus) {
    // The object is inactive while the component is added and disabled, so activating it later
    // does not start the clock and watch changes only through the bonus.
    ls::Object& scripts = w.createObject("Scripts");
    scripts.setActive(false);
    auto& design = scripts.addComponent<GameDesign>();
    design.setEnabled(false);
    scripts.setActive(true);
    w.time().timeScale = 1;
    design.watch = 30;
    struct Case {
        const char* tag;
        float watch;
        bool removed;
    };
    // The watch carries over between cases. Ammo raises it from 30 to 40, and the 40 expected
    // after that means no change, so Ammo has to come first.
    const Case cases[] = {{"Ammo", 40, true}, {"AmmoBox", 40, false}, {"ammo", 40, false}};
    for (const Case& c : cases) {
        ls::BoxCollider& bonus = pickup("Clock", c.tag, {0, 5, 20});
        bike->onTriggerEnter(bonus);
        EXPECT_EQ(design.watch, c.watch) << c.tag;
        EXPECT_EQ(bonus.object().destroyed(), c.removed) << c.tag;
    }
    // Unlike a refill, a time bonus does not fall back to the shared clip. It is heard only when
    // timeBonusSound is set, as in the clip test above.
    EXPECT_EQ(shared0->playCount() + shared1->playCount(), 0) << "no sound for a time bonus";
}

TEST_F(Pickups, OtherTriggersAreIgnored) {
    ls::BoxCollider& other = pickup("Sign", "Finish", {0, 0, 20});
    bike->onTriggerEnter(other);
    EXPECT_FALSE(other.object().destroyed());
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 0);
    EXPECT_FALSE(coinControl::isONMagetPower);
}

TEST_F(Pickups, HittingTrafficCrashesTheRider) {
    countGameEnded();
    ls::BoxCollider* carBox = nullptr;
    trafficCar& car = vehicle("trafficCar", &carBox);
    ls::BoxCollider* coinBox = nullptr;
    ls::Ref<ls::Object> coinObj = &coin({0, 3, 50}, &coinBox).object();
    w.frame(kFrame);
    // Slow motion and boost are both switched on so that the crash has something to put back to 1.
    w.time().timeScale = 0.25f;
    playerBIKEControl::isDoubleSpeed = 2.5f;

    bike->onCollisionEnter(hitBy(*carBox));
    EXPECT_EQ(gameEndedRaised, 1);
    EXPECT_TRUE(GamePlayController::isGameEnded);
    EXPECT_EQ(bike->currentState, Playerdead);
    EXPECT_EQ(w.time().timeScale, 1);
    EXPECT_FLOAT_EQ(w.time().fixedDeltaTime, 0.02f);
    EXPECT_EQ(playerBIKEControl::isDoubleSpeed, 1);
    EXPECT_EQ(bike->carSpeed, 0);
    EXPECT_EQ(bike->turnSpeed, 0);
    EXPECT_EQ(bike->wheelSpeed, 0);
    EXPECT_EQ(body->velocity(), ls::vec3(0));
    EXPECT_EQ(body->constraints, std::uint32_t(ls::FreezeAll));
    EXPECT_FALSE(bikeBox->enabled()) << "the bike's first collider";
    EXPECT_EQ(car.speed, 0) << "StopCar";
    EXPECT_EQ(car.wheelTurnSpeed, 0);
    EXPECT_EQ(audios[1]->playCount(), 1);
    EXPECT_EQ(shared0->playCount() + shared1->playCount(), 1) << "the crash sound";
    EXPECT_FALSE(boost->enabled());
    // The checks above hold as soon as the handler returns. The coins go only when the next frame
    // has run.
    w.frame(kFrame);
    EXPECT_FALSE(ls::isAlive(coinObj)) << "every coin goes when the run ends";
}

TEST_F(Pickups, AContactAfterTheClockRanOutEndsTheRunButLeavesTheRiderLive) {
    countGameEnded();
    // With the clock run out, a contact ends the run and stops the rider but skips the crash:
    // state, collider and the struck vehicle stay as they were. Since the state stays live, later
    // contacts are handled again.
    GameDesign::timeend = true;
    ls::BoxCollider* carBox = nullptr;
    trafficCar& car = vehicle("trafficCar", &carBox);
    w.frame(kFrame);
    bike->onCollisionEnter(hitBy(*carBox));
    EXPECT_EQ(gameEndedRaised, 1);
    EXPECT_TRUE(GamePlayController::isGameEnded);
    EXPECT_EQ(bike->currentState, playerLive);
    EXPECT_EQ(bike->carSpeed, 0);
    EXPECT_TRUE(bikeBox->enabled());
    EXPECT_EQ(car.speed, 8) << "no crash proper";
    EXPECT_EQ(audios[1]->playCount(), 0);
    frames(3);
    EXPECT_NEAR(body->velocity().z, 0, 1e-6f) << "the riding step runs on but moves nothing";
    bike->onCollisionEnter(hitBy(*carBox));
    EXPECT_EQ(gameEndedRaised, 2) << "every further contact raises it again";
}

TEST_F(Pickups, OnlyTrafficCountsAsACrash) {
    countGameEnded();
    ls::BoxCollider* boxBox = nullptr;
    // This vehicle carries the same trafficCar component as the others, so the tag decides, not
    // the component.
    vehicle("Box", &boxBox);
    bike->onCollisionEnter(hitBy(*boxBox));
    EXPECT_EQ(gameEndedRaised, 0);
    EXPECT_EQ(bike->currentState, playerLive);
    ls::BoxCollider* busBox = nullptr;
    vehicle("trafficCarBus", &busBox);
    bike->onCollisionEnter(hitBy(*busBox));
    EXPECT_EQ(gameEndedRaised, 1) << "a tag containing \"trafficCar\" counts";
}

TEST_F(Pickups, GameEndedIsNotRaisedWithoutSubscribers) {
    ls::BoxCollider* carBox = nullptr;
    vehicle("trafficCar", &carBox);
    // Makes sure the event really is empty, so that the crash below has to get through without a
    // subscriber.
    EXPECT_FALSE(playerBIKEControl::gameEnded.hasHandlers());
    bike->onCollisionEnter(hitBy(*carBox));
    EXPECT_EQ(bike->currentState, Playerdead);
}

TEST_F(Pickups, ANitrousCrashPlaysTwoFallsAndAnOrdinaryCrashOne) {
    ls::BoxCollider* carBox = nullptr;
    vehicle("trafficCar", &carBox);
    playerBIKEControl::isDoubleSpeed = 2.5f;
    // The riding step turns the factor into isUsingNitrous, so a frame must pass before the crash
    // for it to count as a nitrous crash.
    w.frame(kFrame);
    ASSERT_TRUE(bike->isUsingNitrous);
    bike->onCollisionEnter(hitBy(*carBox));
    w.frame(kFrame);
    // The first fall has already used up the flag by now, and the second waits in the scheduler
    // under its method name.
    EXPECT_FALSE(bike->isbikefalldown);
    EXPECT_TRUE(w.scheduler().pending(*bike, "bringBikeToGround"));
    int fallsStarted = 1;  // the flip and throw
    for (int k = 0; k < 60; ++k) {
        // The flag is read before the frame, so a fall counts as started when a frame begins with
        // it set and ends with it cleared. Sixty frames leave plenty of time for the delay of
        // about 0.3 s.
        bool pendingFall = bike->isbikefalldown;
        w.frame(kFrame);
        fallsStarted += pendingFall && !bike->isbikefalldown;
    }
    EXPECT_EQ(fallsStarted, 2) << "the ordinary fall follows about 0.3 s later";
    EXPECT_FALSE(bike->isUsingNitrous);
}

TEST_F(Pickups, AnOrdinaryCrashThrowsTheRiderToOneSide) {
    ls::BoxCollider* carBox = nullptr;
    vehicle("trafficCar", &carBox);
    w.frame(kFrame);
    bike->onCollisionEnter(hitBy(*carBox));
    w.frame(kFrame);
    EXPECT_FALSE(w.scheduler().pending(*bike, "bringBikeToGround"));
    frames(120);
    ls::vec3 bikeAt = bikeObj->transform().position();
    ls::vec3 back = bike->backAnchor->position();
    // The side is read back from rotateDir, so the check holds whichever way the rider was thrown.
    // With the bike at the origin and rotateDir 1, the anchor ends near (10, 2, 40).
    EXPECT_NEAR(back.x, bikeAt.x + 10 * bike->rotateDir, 0.5f);
    EXPECT_NEAR(back.y, bikeAt.y + 2, 0.5f);
    EXPECT_NEAR(back.z, bikeAt.z + 40, 0.5f);
    EXPECT_FALSE(bike->isbikefalldown) << "one fall only";
    EXPECT_FALSE(w.scheduler().pending(*bike, "bringBikeToGround"));
}

}  // namespace
