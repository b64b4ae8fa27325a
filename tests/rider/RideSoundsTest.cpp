/*
 * Checks how riding speed and nitrous shape the engine note, the wind and the whoosh. The first
 * test calls the curve functions directly on a component with default settings. The fixture builds
 * a bike with a body and audio sources, drives it by rewriting the velocity before each frame, and
 * reads back what the component wrote to the sources. Nitrous reaches the component through the
 * shared playerBIKEControl::isDoubleSpeed, so the fixture sets it to 1 before and after each test.
 */
#include "RiderScene.h"

#include "rider/CloseCall.h"
#include "rider/RideSounds.h"

namespace {

TEST(RideSounds, TheEngineClimbsWithSpeedAndNitrousAndTheWindRisesFromSilence) {
    RideSounds s;  // cruise 45 m/s, top 110 m/s
    struct Case {
        float speed;
        bool nitrous;
        float pitch;
    };
    // Pitch runs from 0.75 at rest to 1.5 at cruise speed: 22.5 of 45 m/s is half way, so 0.75 +
    // 0.5 * 0.75 = 1.125. Above cruise it stays at 1.5, riding backwards counts by its absolute
    // speed, and nitrous adds 0.25 on top.
    const Case cases[] = {{0, false, 0.75f}, {22.5f, false, 1.125f}, {45, false, 1.5f}, {90, false, 1.5f},
                          {-45, false, 1.5f}, {45, true, 1.75f}, {0, true, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(s.enginePitch(c.speed, c.nitrous), c.pitch, 1e-4f) << c.speed << " " << c.nitrous;
    EXPECT_EQ(s.windLoudness(0), 0);
    float last = 0;
    for (float v : {10.0f, 40.0f, 80.0f, 110.0f}) {
        EXPECT_GT(s.windLoudness(v), last) << v;
        last = s.windLoudness(v);
    }
    EXPECT_NEAR(s.windLoudness(110), s.windVolume, 1e-5f);
    EXPECT_NEAR(s.windLoudness(500), s.windVolume, 1e-5f) << "no louder past the top speed";
}

struct RidingSounds : ::testing::Test {
    ls::World w;
    ls::Object* bike = nullptr;
    ls::Rigidbody* body = nullptr;
    ls::AudioSource *engine = nullptr, *wind = nullptr, *whoosh = nullptr;
    RideSounds* sounds = nullptr;
    void SetUp() override {
        playerBIKEControl::isDoubleSpeed = 1;
        bike = &w.createObject("Player");
        body = &bike->addComponent<ls::Rigidbody>();
        body->useGravity = false;
        engine = &bike->addComponent<ls::AudioSource>();
        ls::Object& windObj = w.createObject("Wind");
        windObj.setParent(bike);
        wind = &windObj.addComponent<ls::AudioSource>();
        ls::Object& whooshObj = w.createObject("Whoosh");
        whooshObj.setParent(bike);
        whoosh = &whooshObj.addComponent<ls::AudioSource>();
        whoosh->clip = RiderScene::clip(0.45f);
        // No field is assigned, so the component has to find the body and the three sources in the
        // bike's hierarchy by itself. All of them are in place before it is added.
        sounds = &bike->addComponent<RideSounds>();
    }
    void TearDown() override { playerBIKEControl::isDoubleSpeed = 1; }
    void ride(float speed, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            body->setVelocity({0, 0, speed});
            w.frame(kFrame);
        }
    }
};

TEST_F(RidingSounds, PitchAndLoudnessGlideToTheSpeedAndHoldWhilePaused) {
    ride(0, 1);
    EXPECT_NEAR(engine->pitch, 0.75f, 0.02f);
    EXPECT_NEAR(wind->volume, 0, 0.01f);
    float idleVolume = engine->volume;
    ride(45, 0.05f);
    EXPECT_LT(engine->pitch, 1.2f) << "no jump in one frame";
    ride(45, 2);
    EXPECT_NEAR(engine->pitch, 1.5f, 0.02f);
    EXPECT_GT(engine->volume, idleVolume);
    EXPECT_GT(wind->volume, 0.05f);
    playerBIKEControl::isDoubleSpeed = 2.5f;
    ride(45, 2);
    EXPECT_NEAR(engine->pitch, 1.75f, 0.02f);
    // At speed 0 the target would fall back to 0.75, so an unchanged 1.75 shows that the glide
    // itself stops with the time scale.
    w.time().timeScale = 0;
    ride(0, 1);
    EXPECT_NEAR(engine->pitch, 1.75f, 0.02f) << "a paused ride keeps its note";
}

TEST_F(RidingSounds, AClosePassWhooshesAndAGrazeDoesNot) {
    ls::Object& zoneObj = w.createObject("CloseCallZone");
    zoneObj.addComponent<ls::BoxCollider>().isTrigger = true;
    auto& zone = zoneObj.addComponent<CloseCall>();
    bike->setTag("Player");
    auto& box = bike->addComponent<ls::BoxCollider>();
    struct Case {
        float travelled;
        bool whooshes;
    };
    for (const Case& c : {Case{5, false}, Case{25, true}}) {
        // Enter and exit are called by hand and no frame runs between them, so only the distance
        // moved decides. Stopping the source first keeps one case from leaking into the next.
        whoosh->stop();
        bike->transform().setPosition({0, 0, 0});
        zone.onTriggerEnter(box);
        bike->transform().setPosition({0, 0, c.travelled});
        zone.onTriggerExit(box);
        EXPECT_EQ(whoosh->isPlaying(), c.whooshes) << c.travelled;
    }
}

}  // namespace
