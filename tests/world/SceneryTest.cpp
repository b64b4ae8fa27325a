/*
 * Exercises the small scenery behaviours: a sky that follows the rider, lights that fade and
 * flicker, scrolling materials, waving grass, walkers, timed removal and a speed needle. The tests
 * build bare objects, set public fields and advance the world in frames of 1/60 s, so expected
 * values are rates multiplied by frame counts. The static end-of-run flag is cleared before and
 * after each test because it outlives the world. SceneryInView adds a main camera with a short far
 * distance, which the objects that react to leaving the view depend on.
 */
#include "platform/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "run/GamePlayController.h"
#include "world/Destroyer.h"
#include "world/Lighting.h"
#include "world/WavingAnimationScript.h"
#include "world/moveTopoint.h"
#include "world/rigidSpeed.h"
#include "world/rockRotate.h"
#include "world/scrollUv.h"
#include "world/skyFollow.h"
#include "world/uvscro.h"
#include "world/walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

constexpr float kFrame = 1.0f / 60;

struct Scenery : ::testing::Test {
    ls::World w;
    void SetUp() override { GamePlayController::isGameEnded = false; }
    void TearDown() override { GamePlayController::isGameEnded = false; }
    void frames(int n) {
        for (int k = 0; k < n; ++k) w.frame(kFrame);
    }
    // Builds a light and its effect on one object. The light is added first, and both are in place
    // before the first frame starts them; tests set the effect's fields in between.
    Lighting& flash(float intensity, bool enabled = true) {
        ls::Object& o = w.createObject("Lightning");
        auto& light = o.addComponent<ls::Light>();
        light.intensity = intensity;
        light.setEnabled(enabled);
        return o.addComponent<Lighting>();
    }
    float intensity(Lighting& l) { return l.object().getComponent<ls::Light>()->intensity; }
};

TEST_F(Scenery, TheSkyStandsOverTheRiderAtItsOwnHeightUntilTheRunEnds) {
    ls::Object& rider = w.createObject("Player");
    rider.transform().setPosition({3, 1, 100});
    ls::Object& sky = w.createObject("Sky");
    auto& f = sky.addComponent<skyFollow>();
    f.targetTrans = &rider.transform();
    f.offset = {0, 50, 20};
    w.frame(kFrame);
    // x and z are the rider's plus the offset (3 + 0 and 100 + 20), while y is the offset's 50
    // alone.
    EXPECT_EQ(sky.transform().position(), ls::vec3(3, 50, 120));

    rider.transform().setPosition({-2, 7, 400});
    w.frame(kFrame);
    EXPECT_EQ(sky.transform().position(), ls::vec3(-2, 50, 420)) << "the rider's height is not followed";

    GamePlayController::isGameEnded = true;
    // The rider is moved again, so a sky that still followed would show it.
    rider.transform().setPosition({0, 1, 900});
    frames(3);
    EXPECT_EQ(sky.transform().position(), ls::vec3(-2, 50, 420)) << "after the crash it stays";

    GamePlayController::isGameEnded = false;
    f.targetTrans = nullptr;
    frames(2);
    EXPECT_EQ(sky.transform().position(), ls::vec3(-2, 50, 420)) << "no target, no move";
}

TEST_F(Scenery, ADefaultFlashFadesOutInASecondAndStaysDark) {
    Lighting& l = flash(1);
    // The default rate is 1 unit per second, so 30 frames take an intensity of 1 down to about
    // 0.5. The tolerance of 0.03 allows for nearly two frames of 1/60.
    frames(30);
    EXPECT_NEAR(intensity(l), 0.5f, 0.03f);
    // 62 frames in all pass the full second, so the fade has to stop at exactly 0 instead of
    // running below it.
    frames(32);
    EXPECT_EQ(intensity(l), 0) << "dark, never below";
    frames(60);
    EXPECT_EQ(intensity(l), 0);
}

// The intensity moves 4 x 1/60, about 0.067, a frame and turns after reaching a bound, so it may
// overshoot by at most one such step. Crossing the 0.8 between the bounds takes about 12 frames,
// which gives well over the four turns asked for in 110 frames.
TEST_F(Scenery, AFlickerSwingsBetweenItsBoundsUntilItsEnd) {
    Lighting& l = flash(0.5f);
    l.flashingFlg = true;
    l.minLight = 0.2f;
    l.maxLight = 1;
    l.lighting = 4;
    l.flashingOff = 2;
    float lo = 1e9f, hi = -1e9f;
    int turns = 0;
    bool rising = true;
    float last = 0.5f;
    for (int k = 0; k < 110; ++k) {  // a little under 2 s
        w.frame(kFrame);
        float i = intensity(l);
        lo = std::min(lo, i);
        hi = std::max(hi, i);
        // True when the direction differs from the one remembered: a fall while rising, or no fall
        // while falling.
        if ((i < last) == rising) {
            rising = !rising;
            ++turns;
        }
        last = i;
    }
    EXPECT_GT(hi, 1.0f);
    EXPECT_LT(hi, 1.0f + 4 * kFrame + 1e-4f) << "just above the upper bound";
    EXPECT_LE(lo, 0.2f);
    EXPECT_GT(lo, 0.2f - 4 * kFrame - 1e-4f) << "the lower bound or just below";
    EXPECT_GE(turns, 4);
    // 130 frames are about 2.17 s, past the flicker's 2 s. From at most about 1.07, a fade of 4
    // per second needs some 16 frames, so the 30 below reach zero.
    frames(20);  // the flicker has ended: the light now fades at the same rate
    EXPECT_FALSE(l.flashingFlg);
    frames(30);
    EXPECT_EQ(intensity(l), 0);
}

TEST_F(Scenery, TheEndOfAFlickerCanSetANewIntensityAndFadeRate) {
    Lighting& l = flash(0.5f);
    l.flashingFlg = true;
    l.maxLight = 2;
    l.flashingOff = 0.5f;
    l.flashingOffPower = 0.5f;
    l.flashingOffIntensity = 3;
    // The flicker lasts 30 frames. At its end the intensity becomes 3, above the flicker's upper
    // bound of 2, and the rate becomes 0.5, so one further frame leaves about 2.992. The tolerance
    // covers a frame more or less.
    frames(31);
    EXPECT_EQ(l.lighting, 0.5f);
    EXPECT_NEAR(intensity(l), 3 - 0.5f * kFrame, 0.02f);
}

TEST_F(Scenery, AFlashKeepsTheLightOffWithoutFadingThenTheFadeResumes) {
    Lighting& l = flash(1);
    l.flashFlg = true;
    l.flashTimer = 0.5f;
    // 20 frames are 0.33 s, inside the 0.5 s of darkness, and 40 are 0.67 s, after it. The
    // intensity must still be 1 while the light is off, since the fade is suspended and not merely
    // hidden.
    frames(20);
    auto* light = l.object().getComponent<ls::Light>();
    EXPECT_FALSE(light->enabled());
    EXPECT_EQ(light->intensity, 1) << "no fade while switched off";
    frames(20);
    EXPECT_TRUE(light->enabled());
    frames(15);
    EXPECT_LT(light->intensity, 0.9f);
}

TEST_F(Scenery, AReversedFadeBrightensAndAHoldStopsIt) {
    Lighting& l = flash(0.5f);
    l.revOnTime = 0.25f;
    l.keepOnTime = 0.75f;
    l.keepTime = 0.5f;
    frames(15);
    EXPECT_NEAR(intensity(l), 0.25f, 0.03f);
    frames(33);  // about 0.5 s brightening, then the hold
    EXPECT_NEAR(intensity(l), 0.75f, 0.04f);
    EXPECT_TRUE(l.lightKeepFlg);
    float held = intensity(l);
    // 68 frames are about 1.13 s, still within the hold; the next 20 bring it to about 1.47 s,
    // when it has been rising again.
    frames(20);
    EXPECT_EQ(intensity(l), held);
    frames(20);  // the hold of 0.5 s is over: brightening again
    EXPECT_FALSE(l.lightKeepFlg);
    EXPECT_GT(intensity(l), held);
}

TEST_F(Scenery, AHoldBegunWithNoHoldTimeNeverEnds) {
    Lighting& l = flash(0.8f);
    // The hold time keeps its default. The hold starts near 0.7, well above zero, so a fade that
    // went on would be visible in the ten seconds that follow.
    l.keepOnTime = 0.1f;
    frames(7);
    EXPECT_TRUE(l.lightKeepFlg);
    float held = intensity(l);
    frames(600);
    EXPECT_TRUE(l.lightKeepFlg);
    EXPECT_EQ(intensity(l), held);
}

TEST_F(Scenery, AFlashWithoutALightDoesNothing) {
    ls::Object& o = w.createObject("NoLight");
    auto& l = o.addComponent<Lighting>();
    // Asks for the effect that switches the light off and on, the one that would need the absent
    // light.
    l.flashFlg = true;
    frames(5);
    EXPECT_EQ(l.lightPower, nullptr);
}

TEST_F(Scenery, RocksTakeOnlyHeadingsInStepsOfTenAndKeepNoComponent) {
    std::set<int> headings;
    // If the 36 headings are equally likely, 400 rocks miss at least one of them about once in
    // 2000 runs; far fewer rocks would make the count below unreliable.
    for (int k = 0; k < 400; ++k) {
        ls::Object& rock = w.createObject("Rock");
        rock.addComponent<rockRotate>();
        w.frame(kFrame);
        // The component takes itself off within its first frame, after turning the rock.
        EXPECT_EQ(rock.getComponent<rockRotate>(), nullptr);
        float yaw = rock.transform().eulerAngles().y;
        // The remainder folds a yaw read back as 359.999 to 0, so it is not counted as a separate
        // heading 360.
        int rounded = int(std::lround(yaw)) % 360;
        EXPECT_NEAR(yaw, std::round(yaw), 1e-2f);
        EXPECT_EQ(rounded % 10, 0) << yaw;
        headings.insert(rounded);
        w.destroy(rock);
    }
    EXPECT_EQ(headings.size(), 36u) << "0 to 350";
    EXPECT_EQ(*headings.begin(), 0);
    EXPECT_EQ(*headings.rbegin(), 350);
}

TEST_F(Scenery, ScrollingMovesTheOwnMaterialOrTheGivenOne) {
    ls::Object& water = w.createObject("Water");
    auto& r = water.addComponent<ls::MeshRenderer>();
    r.sharedMaterial = std::make_shared<ls::Material>();
    auto& s = water.addComponent<scrollUv>();
    s.uvAnimationRate = {0.5f, -1};
    frames(60);
    EXPECT_NEAR(s.uvOffset.x, 0.5f, 1e-3f);
    EXPECT_NEAR(s.uvOffset.y, -1, 1e-3f);
    EXPECT_EQ(r.material().textureOffset("_MainTex"), s.uvOffset);
    // The renderer hands out its own copy of the material, so other users of the shared one do not
    // scroll with it.
    EXPECT_EQ(r.sharedMaterial->textureOffset("_MainTex"), ls::vec2(0)) << "its own copy scrolls";

    ls::Object& sign = w.createObject("Sign");
    auto shared = std::make_shared<ls::Material>();
    auto& s2 = sign.addComponent<scrollUv>();
    // A material given directly is written in place, without a renderer on the object: 30 frames
    // at 2 per second move it by 1.
    s2.mat = shared;
    s2.textureName = "_Detail";
    s2.uvAnimationRate = {0, 2};
    frames(30);
    EXPECT_NEAR(shared->textureOffset("_Detail").y, 1, 1e-3f);
}

TEST_F(Scenery, TwoTextureScrollingWritesOnlyWhileTheRendererIsOn) {
    ls::Object& o = w.createObject("Clouds");
    auto& r = o.addComponent<ls::MeshRenderer>();
    auto& s = o.addComponent<uvscro>();
    s.uvAnimationRate = {1, 0};
    s.uvAnimationRate2 = {0, 0.5f};
    s.textureName2 = "_Detail";
    frames(30);
    EXPECT_NEAR(r.material().textureOffset("_MainTex").x, 0.5f, 1e-3f);
    EXPECT_NEAR(r.material().textureOffset("_Detail").y, 0.25f, 1e-3f);
    r.setEnabled(false);
    frames(30);
    EXPECT_NEAR(s.uvOffset.x, 1, 1e-3f) << "the offsets keep growing";
    EXPECT_NEAR(r.material().textureOffset("_MainTex").x, 0.5f, 1e-3f) << "but are not written";
    r.setEnabled(true);
    w.frame(kFrame);
    // After 61 frames the offset jumps straight to 1 + 1/60, catching up with the time spent
    // switched off instead of resuming from 0.5.
    EXPECT_NEAR(r.material().textureOffset("_MainTex").x, 1 + kFrame, 1e-3f);
    // The index is beyond the renderer's materials, so nothing is written and the last offset
    // stays.
    s.materialIndex = 1;  // a renderer here has one material
    frames(30);
    EXPECT_NEAR(r.material().textureOffset("_MainTex").x, 1 + kFrame, 1e-3f);
}

TEST_F(Scenery, GrassWavesByRandomStepsScaledByItsW) {
    ls::Object& o = w.createObject("Grass");
    auto& r = o.addComponent<ls::MeshRenderer>();
    r.material().setVector("_WaveAndDistance", {0, 0, 0.3f, 6});
    o.addComponent<WavingAnimationScript>();
    ls::vec4 last = r.material().getVector("_WaveAndDistance");
    for (int k = 0; k < 120; ++k) {
        w.frame(kFrame);
        ls::vec4 v = r.material().getVector("_WaveAndDistance");
        // The largest step is w x frame time x 0.1, here 6 / 60 x 0.1 = 0.01. x only grows and y
        // only falls, each by its own amount within that limit.
        const float most = 6 * kFrame * 0.1f + 1e-6f;
        EXPECT_GE(v.x, last.x);
        EXPECT_LE(v.x - last.x, most);
        EXPECT_LE(v.y, last.y);
        EXPECT_LE(last.y - v.y, most);
        EXPECT_EQ(v.z, 0.3f);
        EXPECT_EQ(v.w, 6);
        last = v;
    }
    // An average step of 0.005 over 120 frames gives about 0.6, so 0.1 leaves wide room for
    // chance.
    EXPECT_GT(last.x, 0.1f) << "on average half a step a frame";
    // The registered name contains a space that the class name lacks, so a lookup has to use this
    // spelling.
    EXPECT_EQ(ls::TypeRegistry::instance().find("WavingAnimation Script"), &WavingAnimationScript::staticType());
}

TEST_F(Scenery, AWalkerPlaysItsAnimationAndWalksTenUnitsASecondAlongItsForward) {
    ls::Object& o = w.createObject("Walker");
    o.transform().setEulerAngles({0, 90, 0});
    auto& a = o.addComponent<ls::Animation>();
    // Keeps the animation from starting by itself, so its playing below is the walker's doing. A
    // yaw of 90 degrees makes forward +x, hence the 10 units in x.
    a.playOnStart = false;
    a.kind = "pulse";  // a stride; a bob would hold the walker's position
    o.addComponent<walk>();
    frames(60);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_NEAR(o.transform().position().x, 10, 0.05f);
    EXPECT_NEAR(o.transform().position().z, 0, 1e-3f);
}

TEST_F(Scenery, ADestroyerRemovesItsObjectFifteenSecondsAfterItStarts) {
    ls::Object& o = w.createObject("Spent");
    o.addComponent<Destroyer>();
    ls::Ref<ls::Object> ref = &o;
    // About 894 frames, just short of 15 s; the 12 that follow end at about 15.1 s.
    frames(int(14.9f * 60));
    EXPECT_TRUE(ls::isAlive(ref));
    frames(12);
    EXPECT_FALSE(ls::isAlive(ref));
}

TEST_F(Scenery, ANeedleFollowsItsBodysVerticalSpeed) {
    ls::Object& o = w.createObject("Buoy");
    auto& body = o.addComponent<ls::Rigidbody>();
    body.setVelocity({3, 25, -4});
    ls::Object& needle = w.createObject("Needle");
    o.addComponent<rigidSpeed>().needle = &needle.transform();
    w.frame(kFrame);
    ls::vec3 e = needle.transform().eulerAngles();
    // Read after the frame, because physics may have changed the 25 set at the start. The sideways
    // speeds 3 and -4 must not appear in the other two angles.
    float vy = body.velocity().y;
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
    EXPECT_NEAR(e.z, vy, 0.05f);
}

struct SceneryInView : Scenery {
    ls::Camera* cam = nullptr;
    void SetUp() override {
        Scenery::SetUp();
        ls::Object& c = w.createObject("Main Camera");
        c.setTag("MainCamera");
        cam = &c.addComponent<ls::Camera>();
        cam->isMain = true;
        cam->farClip = 100;
    }
};

// The renderer matters here: leaving the view is noticed for something drawn. The walker faces -z
// and covers 30 units at 10 per second, so it is behind the camera after about 3 s, well within
// the 600 frames allowed.
TEST_F(SceneryInView, AnObjectLeavingTheViewComesBackWhereItBeganUnturnedUnderItsParent) {
    ls::Object& piece = w.createObject("RoadPiece");
    ls::Object& walker = w.createObject("Walker", &piece);
    walker.transform().setPosition({4, 0, 30});
    walker.transform().setEulerAngles({0, 180, 0});
    walker.addComponent<ls::MeshRenderer>();
    walker.addComponent<walk>();
    walker.addComponent<moveTopoint>();
    ls::Ref<ls::Object> first = &walker;
    int frame = 0;
    for (; frame < 600 && ls::isAlive(first); ++frame) w.frame(kFrame);
    ASSERT_FALSE(ls::isAlive(first)) << "walked out of the view behind the camera";
    ls::Object* again = piece.findChild("Walker");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->destroyed());
    // Where it began, facing the template's way no longer: no rotation.
    ls::vec3 p = again->transform().position();
    EXPECT_NEAR(p.x, 4, 1e-3f);
    EXPECT_NEAR(p.z, 30 + 10 * kFrame, 10 * kFrame + 1e-3f) << "placed at its start (it may have walked one frame)";
    // A rotation and its negated quaternion are the same turn, so the absolute dot product with
    // the identity is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(again->transform().rotation(), ls::quat(1, 0, 0, 0))), 1, 1e-4f);
    EXPECT_EQ(piece.children().size(), 1u) << "one copy, the original gone";

    // The copy walks on (+z now) and, leaving the view ahead, comes back again.
    ls::Ref<ls::Object> second = again;
    // From z = 30 the copy needs about 7 s, or 420 frames, to pass the far distance of 100. This
    // second round shows that a copy carries the behaviour on and not just the looks.
    for (frame = 0; frame < 1200 && ls::isAlive(second); ++frame) w.frame(kFrame);
    EXPECT_FALSE(ls::isAlive(second));
    ASSERT_NE(piece.findChild("Walker"), nullptr);
    EXPECT_EQ(piece.children().size(), 1u);
    w.destroy(piece);
    frames(2);
    EXPECT_EQ(w.findPath("RoadPiece"), nullptr) << "the copies go with the piece";
}

}  // namespace
