// Helicopters over the road and the missiles that bring them down.
#include "CombatScene.h"

#include "combat/RotorSound.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"

namespace {

// The scene comes whole from CombatScene, where the bike's carSpeed is zero, so a test sets each
// distance with riderAt and then runs a frame for the scene to react. Two clocks are in use:
// frames(n) counts frames, while until(...) counts game time, which passes four times slower at a
// time scale of 0.25.
struct Helicopters : CombatScene {};

TEST_F(Helicopters, TheMissileButtonShowsFrom600To500UnitsShortOfAHelicopter) {
    // A row places the rider at z = 1000 - shortBy, so 600.1 means z = 399.9. Both ends of the
    // window, 600 and 500, belong to it, and the last row shows that a pair under way hides the
    // button even at 550.
    const struct {
        float shortBy;
        bool underWay;  // a pair is already on its way
        bool shown;
    } cases[] = {{600.1f, false, false}, {600, false, true}, {550, false, true}, {500, false, true},
                 {499.9f, false, false}, {550, true, false}};
    Rotator& r = heli(1000);
    for (const auto& c : cases) {
        // Starting each row with the button down means a shown button was switched on by this
        // row's frame and not left over from the row before.
        button->setActive(false);
        playerBIKEControl::isFireAtheli = c.underWay;
        riderAt(1000 - c.shortBy);
        w.frame(kFrame);
        EXPECT_EQ(button->activeSelf(), c.shown) << c.shortBy << (c.underWay ? " with a pair under way" : "");
    }
    // Both canvases are named "Canvas" and the gateway's was created first, so a lookup that takes
    // the first match by name would end up in the wrong one.
    EXPECT_EQ(r.MissileUIButton.get(), button) << "the scene's canvas, not the gateway's";
    EXPECT_TRUE(logo->activeSelf()) << "the gateway's logo is left alone";
}

TEST_F(Helicopters, PassingAHelicopterHidesTheButtonAndEndsItsEncounter) {
    Rotator& r = heli(1000);
    riderAt(450);
    w.frame(kFrame);
    ASSERT_TRUE(button->activeSelf());
    playerBIKEControl::isFireAtheli = true;
    w.time().timeScale = 0.25f;  // as if a pair had been sent and missed
    riderAt(1001);
    w.frame(kFrame);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(playerBIKEControl::isFireAtheli);
    riderAt(1003);
    int slowFrames = 0;
    // At a quarter speed each frame of 1/60 s adds 1/240 s of game time, so 0.25 s takes 60
    // frames. The limit of 200 ends the loop if the speed never comes back.
    while (w.time().timeScale < 1 && slowFrames < 200) {
        w.frame(kFrame);
        ++slowFrames;
    }
    EXPECT_NEAR(slowFrames, 60, 2) << "0.25 s of game time at a quarter speed";
    ls::Ref<ls::Object> o = &r.object();
    // The second is counted from the return to full speed: 55 frames (0.92 s) are too few and 65
    // (1.08 s) are enough. The helicopter switches itself off and is not destroyed, so it can
    // still be asked for its state.
    frames(55);
    EXPECT_TRUE(o->activeSelf());
    frames(10);
    EXPECT_FALSE(o->activeSelf()) << "gone a second later";
}

TEST_F(Helicopters, AMissilePairBringsAHelicopterDownAndCountsItOnce) {
    Rotator& r = heli(1000, 4);
    riderAt(450);
    w.frame(kFrame);
    ASSERT_TRUE(button->activeSelf());
    bike->Missiles();
    EXPECT_EQ(w.time().timeScale, 0.25f);
    ASSERT_EQ(missiles().size(), 2u);
    float y = r.transform().position().y;
    // The limit is game time, so at a quarter speed these 4 s allow about 960 frames.
    ASSERT_TRUE(until([&] { return r.isHeliDead; }, 4)) << "the pair strikes home";
    EXPECT_EQ(playerBIKEControl::TotalDestryedhelies, 1);
    EXPECT_FALSE(playerBIKEControl::isFireAtheli);
    EXPECT_FALSE(button->activeSelf());
    ASSERT_TRUE(until([&] { return missiles().empty(); }, 1)) << "the second missile strikes too";
    EXPECT_EQ(playerBIKEControl::TotalDestryedhelies, 1) << "two missiles, one kill";
    // A condition that never holds turns until into a plain wait of 0.6 s of game time, whatever
    // the time scale does meanwhile.
    until([] { return false; }, 0.6f);
    EXPECT_LT(r.transform().position().y, y - 1) << "it falls";
    EXPECT_TRUE(r.object().findChild("Fire")->activeInHierarchy()) << "burning";
    EXPECT_TRUE(r.object().findChild("Blast")->activeInHierarchy()) << "the blast where it was struck";
    frames(240);
    EXPECT_FALSE(r.object().activeSelf());
    EXPECT_FALSE(button->activeSelf()) << "a wreck offers no more shots";
}

TEST_F(Helicopters, TheSlowMotionEndsAQuarterSecondOfGameTimeAfterTheHit) {
    Rotator& r = heli(1000);
    riderAt(450);
    w.frame(kFrame);
    bike->Missiles();
    ASSERT_TRUE(until([&] { return r.isHeliDead; }, 4));
    float slowed = 0;
    int realFrames = 0;
    while (w.time().timeScale < 1 && realFrames < 200) {
        w.frame(kFrame);
        // The factor is written out because the frame that ends the slow motion leaves timeScale
        // at 1, and reading it here would count that last frame four times too long.
        slowed += kFrame * 0.25f;
        ++realFrames;
    }
    EXPECT_NEAR(slowed, 0.25f, 1.5f * kFrame * 0.25f);
    EXPECT_NEAR(realFrames, 60, 2) << "about one second of real time";
}

TEST_F(Helicopters, TwoMissilesStrikingTogetherCountOneKill) {
    Rotator& r = heli(1000);
    w.frame(kFrame);
    // The collisions are made by hand and delivered with no frame between them, so the second
    // arrives when the helicopter is already struck. That missile must still be destroyed, but the
    // kill count stays at 1.
    for (int k = 0; k < 2; ++k) {
        ls::Object& m = w.createObject("Missile");
        m.setTag("missile");
        ls::Collision c;
        c.object = &m;
        c.tag = "missile";
        r.onCollisionEnter(c);
        EXPECT_TRUE(m.destroyed());
    }
    EXPECT_EQ(playerBIKEControl::TotalDestryedhelies, 1);
    EXPECT_TRUE(r.object().getComponent<ls::Rigidbody>()->useGravity);
    EXPECT_EQ(r.rotSpeed, 20);
    ls::Object& other = w.createObject("Bird");
    ls::Collision c;
    c.object = &other;
    r.onCollisionEnter(c);
    EXPECT_FALSE(other.destroyed()) << "only missiles matter";
}

TEST_F(Helicopters, AMissileFliesStraightForHalfASecondThenHomes) {
    ls::Object& target = w.createObject("Target");
    // The target stands well to the side, so any early steering would show in x.
    target.transform().setPosition({150, 0, 400});
    ls::Object* m = w.instantiate(missile, {0, 1, 10}, ls::quat(1, 0, 0, 0));
    m->getComponent<Missile>()->Target = &target;
    float t = 0;
    // The loop stops just short of the half second. At 312.5 units a second, 0.45 s carries the
    // missile about 141 units, from z = 10 to about 151, and the check allows one frame's travel
    // either way.
    while (t < 0.45f) {
        w.frame(kFrame);
        t += kFrame;
    }
    EXPECT_NEAR(m->transform().position().x, 0, 1e-3f) << "no steering yet";
    EXPECT_NEAR(m->transform().position().z, 10 + 312.5f * t, 312.5f * kFrame);
    frames(30);
    EXPECT_GT(m->transform().forward().x, 0.2f) << "turning towards the target";
}

TEST_F(Helicopters, AMissileIsRemovedOnceTheRiderHasCaughtUpWithItsTarget) {
    // Only the distance along z decides, and exactly 5 counts as caught up. The target hangs 10
    // units up, so in the first row it is over 11 units from the rider in a straight line and the
    // missile still goes.
    const struct {
        float targetAhead;  // target z - rider z
        bool removed;
    } cases[] = {{5, true}, {-20, true}, {5.1f, false}};
    for (const auto& c : cases) {
        ls::Object& target = w.createObject("Target");
        target.transform().setPosition({0, 10, riderZ() + c.targetAhead});
        ls::Ref<ls::Object> m = w.instantiate(missile, {0, 1, riderZ()}, ls::quat(1, 0, 0, 0));
        m->getComponent<Missile>()->Target = &target;
        w.frame(kFrame);
        EXPECT_EQ(!ls::isAlive(m), c.removed) << c.targetAhead;
        if (ls::isAlive(m)) w.destroy(*m);
        w.destroy(target);
        // The extra frame lets the destroyed objects leave the world before the next row adds its
        // own.
        w.frame(kFrame);
    }
}

TEST_F(Helicopters, AMissileThatLosesItsTargetGoesHalfASecondLater) {
    ls::Object& target = w.createObject("Target");
    target.transform().setPosition({0, 10, 900});
    ls::Ref<ls::Object> m = w.instantiate(missile, {0, 1, 0}, ls::quat(1, 0, 0, 0));
    m->getComponent<Missile>()->Target = &target;
    frames(3);
    w.destroy(target);
    // The half second runs from the loss of the target, not from the launch: 28 frames later (0.47
    // s) the missile still flies, though it has been up for 31, and after 32 (0.53 s) it is gone.
    frames(28);
    EXPECT_TRUE(ls::isAlive(m));
    frames(4);
    EXPECT_FALSE(ls::isAlive(m));
}

TEST_F(Helicopters, AMissileChangesTheTimeScaleOnlyFromFullSpeedWithAHelicopterToAimAt) {
    const struct {
        const char* what;
        bool helicopter;
        float scaleBefore;
        float scaleAfter;
    } cases[] = {{"riding, a helicopter ahead", true, 1, 0.25f},
                 {"paused", true, 0, 0},
                 {"already slowed", true, 0.25f, 0.25f},
                 {"no helicopter", false, 1, 1}};
    for (const auto& c : cases) {
        w.time().timeScale = 1;
        std::vector<ls::Ref<ls::Object>> helis;
        if (c.helicopter) helis.push_back(&heli(2000).object());
        w.frame(kFrame);
        playerBIKEControl::MissilesAmmo = 2;
        w.frame(kFrame);
        // The scale is set after the last frame and directly before the launch, so nothing but
        // Missiles() can change it before the check.
        w.time().timeScale = c.scaleBefore;
        bike->Missiles();
        EXPECT_EQ(w.time().timeScale, c.scaleAfter) << c.what;
        // One launch costs one unit of ammunition, 2 down to 1, although it sends a missile from
        // each of the two launch points.
        EXPECT_EQ(playerBIKEControl::MissilesAmmo, 1) << c.what << ": the missile is spent either way";
        w.time().timeScale = 1;
        for (auto& h : helis) w.destroy(*h);
        for (ls::Object* m : missiles()) w.destroy(*m);
        // The row without a helicopter needs a bike that holds no target from an earlier row, so
        // the target is cleared along with the helicopters and missiles.
        bike->Target = nullptr;
        w.frame(kFrame);
    }
}

TEST_F(Helicopters, TheButtonStaysDownWhilePausedAndAfterTheRunHasEnded) {
    heli(1000);
    // 550 units short lies inside the window, so from here on only the pause or the end of the run
    // can take the button down.
    riderAt(450);
    w.frame(kFrame);
    ASSERT_TRUE(button->activeSelf());
    w.time().timeScale = 0;
    w.frame(kFrame);
    EXPECT_FALSE(button->activeSelf()) << "paused";
    w.time().timeScale = 1;
    w.frame(kFrame);
    EXPECT_TRUE(button->activeSelf()) << "back with the ride";
    GamePlayController::isGameEnded = true;
    w.frame(kFrame);
    EXPECT_FALSE(button->activeSelf()) << "the run is over";
}

TEST_F(Helicopters, AHelicopterFacesTheRiderAimsItsGunsAndSpinsItsRotor) {
    Rotator& r = heli(300, 30);
    riderAt(0);
    frames(2);
    ls::vec3 toRider = glm::normalize(bikeObj->transform().position() - r.transform().position());
    // A dot product above 0.999 allows an error of about 2.6 degrees.
    EXPECT_GT(glm::dot(r.transform().forward(), toRider), 0.999f);
    // Children 2 and 3 are the gun mounts and child 0 is the rotor, so the prefab's child order
    // matters here. Each mount is checked from its own position, since it sits away from the
    // body's centre.
    for (size_t k : {size_t(2), size_t(3)}) {
        ls::Transform& mount = r.object().child(k)->transform();
        ls::vec3 aim = glm::normalize(bikeObj->transform().position() - mount.position());
        EXPECT_GT(glm::dot(mount.forward(), aim), 0.999f) << "gun mount " << k;
    }
    ls::quat before = r.object().child(0)->transform().localRotation();
    w.frame(kFrame);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    // Below 0.99 the rotor has turned more than about 16 degrees in a single frame.
    EXPECT_LT(std::abs(glm::dot(before, r.object().child(0)->transform().localRotation())), 0.99f) << "the rotor turns";
}

// The rotor is heard before the helicopter is near: silent out of earshot, growing as the rider
// closes in and loudest close by; struck, it winds down to silence.
TEST_F(Helicopters, TheRotorGrowsAsTheHelicopterComesAndWindsDownOnceHit) {
    Rotator& r = heli(1500, 4);
    auto* source = r.object().getComponent<ls::AudioSource>();
    auto* rotor = r.object().getComponent<RotorSound>();
    ASSERT_TRUE(source && rotor);
    EXPECT_TRUE(source->loop);
    float last = -1;
    // The distances left are 1500, 800, 500, 300 and 150 units. The first must be silent, so at
    // 800 the volume already has to be above zero, and each later stop must be louder than the one
    // before.
    for (float z : {0.0f, 700.0f, 1000.0f, 1200.0f, 1350.0f}) {
        riderAt(z);
        frames(2);
        SCOPED_TRACE(z);
        if (z == 0) {
            EXPECT_EQ(source->volume, 0.0f) << "out of earshot";
        } else {
            EXPECT_GT(source->volume, last) << "louder as it comes";
            EXPECT_FLOAT_EQ(source->pitch, 1.0f);
        }
        last = source->volume;
    }
    EXPECT_GT(last, 0.6f * rotor->loudest) << "loud close by";
    // Setting the flag directly, without a collision, tests the winding down on its own.
    r.isHeliDead = true;
    until([] { return false; }, rotor->windDown + 0.2f);
    EXPECT_EQ(source->volume, 0.0f) << "wound down";
    EXPECT_LT(source->pitch, 0.6f);
}

}  // namespace
