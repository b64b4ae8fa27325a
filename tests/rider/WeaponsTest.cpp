// The bike's side of the gun and the missile launcher.
#include "RiderScene.h"

#include "platform/render/ParticleSystem.h"

namespace {

// Adds two muzzles, two launch points, a missile button and one enemy to the full scene. The tests
// pull the triggers directly and watch the shared ammo counters and the particle systems.
struct Weapons : RiderScene {
    std::vector<ls::ParticleSystem*> effects;
    ls::Object* button = nullptr;
    ls::Object* notice = nullptr;
    ls::Object* enemy = nullptr;
    void SetUp() override {
        RiderScene::SetUp();
        buildAll();
        // Removes the forward speed, so the bike stays near the start while a test runs for many
        // seconds.
        bike->carSpeed = 0;
        for (int k = 0; k < 2; ++k) {
            ls::Object& muzzle = w.createObject("Muzzle" + std::to_string(k), bikeObj);
            ls::Object& inner = w.createObject("Sparks", &muzzle);
            // Each muzzle has one particle system on itself and one on a child, four in all.
            // Counting four playing proves that firing reaches the nested ones too.
            for (ls::Object* o : {&muzzle, &inner}) {
                auto& ps = o->addComponent<ls::ParticleSystem>();
                ps.playOnAwake = false;
                effects.push_back(&ps);
            }
            bike->MuzzleFlash.push_back(&muzzle);
            ls::Object& pos = w.createObject("MissilePos" + std::to_string(k), bikeObj);
            pos.transform().setLocalPosition({k ? 1.0f : -1.0f, 1, 0});
            bike->MissilePos.push_back(&pos);
        }
        ls::Object& rocket = w.createObject("Rocket");
        rocket.setTag("Rocket");
        // The template is a live object with the Rocket tag, parked far from the bike. Tag
        // searches count it as well, so tests compare with a count taken beforehand.
        rocket.transform().setPosition({0, -100, -100});
        ls::Template t;
        // Only a weak reference: the world keeps the rocket alive, not the template.
        t.object = rocket.weak_from_this();
        bike->MissileInstance = {t, t};
        ls::Object& canvas = w.createObject("Canvas");
        ls::Object& hud = w.createObject("Hud", &canvas);
        button = &w.createObject("MissileButton", &hud);
        w.createObject("Label", button);
        notice = &w.createObject("NoMissiles", button);
        notice->setActive(false);
        enemy = &w.createObject("Heli");
        enemy->setTag("Enemy");
        enemy->transform().setPosition({0, 20, 200});
        // Lets the new objects start before a test acts on them.
        w.frame(kFrame);
    }
    int playing() const {
        int n = 0;
        for (auto* ps : effects) n += ps->isPlaying();
        return n;
    }
};

TEST_F(Weapons, TheGunFiresForTwentySecondsOfHoldingAndThenFallsSilent) {
    bike->Fire();
    EXPECT_TRUE(playerBIKEControl::isFire);
    EXPECT_EQ(playing(), 4);
    // A full gun holds 100, so 10 s at 5 a second leaves 50. The second burst runs 5 frames longer
    // than the 10 s it needs, to absorb rounding.
    frames(60 * 10);
    EXPECT_NEAR(playerBIKEControl::bullets, 50, 0.5f) << "5 a second";
    bike->NoFire();
    EXPECT_EQ(playing(), 0);
    frames(60);
    EXPECT_NEAR(playerBIKEControl::bullets, 50, 0.5f) << "released, the rest is kept";
    bike->Fire();
    frames(60 * 10 + 5);
    EXPECT_EQ(playerBIKEControl::bullets, 0);
    EXPECT_TRUE(bike->isAmmoOver);
    EXPECT_EQ(playing(), 0);
    bike->Fire();
    EXPECT_EQ(playing(), 0) << "an empty gun plays nothing";
    bike->NoFire();
    EXPECT_FALSE(playerBIKEControl::isFire);
}

TEST_F(Weapons, AMissilePairSlowsTimeAndFliesAtTheHelicopter) {
    size_t rockets = w.findObjectsWithTag("Rocket").size();
    bike->Missiles();
    EXPECT_EQ(playerBIKEControl::MissilesAmmo, 1);
    EXPECT_EQ(w.time().timeScale, 0.25f);
    // The physics step shrinks with the time scale, 0.02 * 0.25 = 0.005, so physics still steps as
    // often per real second.
    EXPECT_FLOAT_EQ(w.time().fixedDeltaTime, 0.005f);
    EXPECT_TRUE(playerBIKEControl::isFireAtheli);
    EXPECT_EQ(bike->Target.object(), enemy);
    // One unit of ammo launches two rockets, one from each launch point.
    EXPECT_EQ(w.findObjectsWithTag("Rocket").size(), rockets + 2);
    frames(60 * 2 + 2);  // 0.5 s of slowed time
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(Weapons, AMissileWhilePausedLeavesTheTimeScaleAlone) {
    // Setting the slow-motion scale here would start a paused game moving again.
    w.time().timeScale = 0;
    bike->Missiles();
    EXPECT_EQ(w.time().timeScale, 0);
    EXPECT_EQ(playerBIKEControl::MissilesAmmo, 1);
}

TEST_F(Weapons, WithNoHelicopterTheMissileIsSpentButNothingIsLaunched) {
    enemy->setActive(false);
    size_t rockets = w.findObjectsWithTag("Rocket").size();
    bike->Missiles();
    // The ammo is taken although no target is found, so the count drops from 2 to 1 even without a
    // launch.
    EXPECT_EQ(playerBIKEControl::MissilesAmmo, 1);
    EXPECT_TRUE(w.log().contains("sorry"));
    EXPECT_EQ(w.findObjectsWithTag("Rocket").size(), rockets);
}

TEST_F(Weapons, OutOfMissilesShowsTheNoticeForHalfASecond) {
    playerBIKEControl::MissilesAmmo = 0;
    // The empty state is noticed during a frame, not when the counter is written, so one has to
    // pass before the launch is tried.
    w.frame(kFrame);
    EXPECT_TRUE(bike->isMissilesOver);
    bike->Missiles();
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(playerBIKEControl::MissilesAmmo, 0);
    EXPECT_EQ(w.time().timeScale, 1);
    // 32 frames are 0.53 s, just past the half second.
    frames(32);
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(Weapons, ACrashedRiderStopsFiring) {
    bike->Fire();
    // The state is written directly and NoFire is never called, so the bike's own frame update has
    // to release the trigger.
    bike->currentState = Playerdead;
    frames(3);
    EXPECT_FALSE(playerBIKEControl::isFire);
    EXPECT_EQ(playing(), 0);
}

}  // namespace
