/*
 * Runs tweens in a world stepped by hand and checks their curves, end positions, messages,
 * pausing, clean-up and shakes. Each tween test builds its own world, starts a tween on an object
 * and calls frame, which alone moves time on, so 30 frames stand for half a second. Results are
 * read from the object's transform or from a Journal, where Recorder components leave lines such
 * as "a.value". The Journal must be declared before the world, because the world still reports to
 * it while closing.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60;

TEST(Eases, StandardCurvesMeetTheirEndpoints) {
    for (ls::Ease e : {ls::Ease::Linear, ls::Ease::EaseInOutCubic, ls::Ease::EaseInOutBack, ls::Ease::EaseOutExpo,
                       ls::Ease::EaseInOutSine, ls::Ease::EaseOutBack}) {
        EXPECT_NEAR(ls::ease(e, 0), 0, 1e-6);
        EXPECT_NEAR(ls::ease(e, 1), 1, 1e-6);
    }
    EXPECT_NEAR(ls::ease(ls::Ease::EaseInOutCubic, 0.5f), 0.5f, 1e-6);
    // The curve is 1 - 2^(-10t), which at one half gives 1 - 1/32 = 0.96875.
    EXPECT_NEAR(ls::ease(ls::Ease::EaseOutExpo, 0.5f), 1 - 1.0f / 32, 1e-6);
    EXPECT_LT(ls::ease(ls::Ease::EaseInOutBack, 0.1f), 0) << "in-out back overshoots backwards first";
}

TEST(Tweens, MoveReachesItsTargetAndSendsCompletionOnce) {
    Journal j;  // outlives the world, which reports to it as it closes
    ls::World w;
    auto& o = w.createObject("mover");
    auto& r = o.addComponent<Recorder>();
    r.journal = &j;
    ls::tween::moveTo(o).position({0, 2, 40}).time(1).onComplete("done").start();
    // At half time a linear move would be near z = 20 and the exponential one near 38.75, so the
    // limit of 30 tells them apart.
    for (int k = 0; k < 30; ++k) w.frame(kFrame);
    EXPECT_GT(o.transform().position().z, 30) << "ease-out exponential is the default";
    for (int k = 0; k < 40; ++k) w.frame(kFrame);
    EXPECT_EQ(o.transform().position(), ls::vec3(0, 2, 40));
    EXPECT_EQ(j.count("r.done"), 1);
}

TEST(Tweens, ValueUpdatesPrecedeCompletionWhichGoesToItsTarget) {
    Journal j;  // outlives the world, which reports to it as it closes
    ls::World w;
    auto& a = w.createObject("a");
    auto& b = w.createObject("b");
    auto& ra = a.addComponent<Recorder>();
    auto& rb = b.addComponent<Recorder>();
    ra.journal = rb.journal = &j;
    ra.id = "a";
    rb.id = "b";
    w.frame(kFrame);
    // Drops the lines from the components' first frame, so the journal holds only what follows the
    // tween's start.
    j.lines.clear();
    ls::tween::valueTo(a).from(0).to(120).time(0.5f).delay(0.25f).ease(ls::Ease::Linear)
        .onUpdate("value").onComplete("done").onCompleteTarget(b).start();
    // 14 frames are 0.233 s, just short of the delay; the 40 after them pass its end at 0.75 s.
    for (int k = 0; k < 14; ++k) w.frame(kFrame);
    EXPECT_EQ(j.count("a.value"), 0) << "nothing during the delay";
    for (int k = 0; k < 40; ++k) w.frame(kFrame);
    EXPECT_FLOAT_EQ(ra.lastValue, 120);
    // Keeps only the tween's messages, as the recorders also write other lines.
    std::vector<std::string> tail;
    for (auto& l : j.lines)
        if (l == "a.value" || l == "b.done" || l == "a.done") tail.push_back(l);
    ASSERT_GE(tail.size(), 2u);
    EXPECT_EQ(tail.back(), "b.done");
    EXPECT_EQ(tail[tail.size() - 2], "a.value");
    EXPECT_EQ(j.count("a.done"), 0);
}

TEST(Tweens, StandStillWhilePausedAndEndQuietlyWithTheirObject) {
    ls::World w;
    auto& o = w.createObject("o");
    ls::tween::rotateTo(o).rotation({0, 90, 0}).time(1).start();
    w.time().timeScale = 0;
    for (int k = 0; k < 60; ++k) w.frame(kFrame);
    EXPECT_NEAR(o.transform().eulerAngles().y, 0, 1e-4);
    w.time().timeScale = 1;
    w.frame(kFrame);
    // The tween is still running here, with most of its second left, so the count of 0 shows that
    // it went with its object.
    w.destroy(o);
    w.frame(kFrame);
    w.frame(kFrame);
    EXPECT_EQ(w.tweens().count(), 0u);
}

TEST(Tweens, ShakeReturnsToWhereItStarted) {
    ls::World w;
    auto& cam = w.createObject("cam");
    cam.transform().setPosition({0, 5, -10});
    ls::tween::shakePosition(cam).amount({1, 1, 1}).time(0.6f).start();
    w.frame(kFrame);
    w.frame(kFrame);
    EXPECT_NE(cam.transform().position(), ls::vec3(0, 5, -10));
    // 42 frames in all make 0.7 s, past the shake's 0.6 s. The exact comparison allows no leftover
    // offset.
    for (int k = 0; k < 40; ++k) w.frame(kFrame);
    EXPECT_EQ(cam.transform().position(), ls::vec3(0, 5, -10));
}

// Moves the object a fixed step every frame after the tweens, like a drifting chase camera.
struct Drifter : ls::Behaviour {
    LS_COMPONENT(Drifter)
    float step = 0.2f;
    void lateUpdate() override { transform().translate({0, 0, step}, ls::Space::World); }
};
LS_REGISTER_COMPONENT(Drifter, ls::Behaviour)
void Drifter::reflect(ls::TypeBuilder<Drifter>&) {}

TEST(Tweens, AShakeAddsToMotionInsteadOfHoldingTheObjectWhereItStarted) {
    ls::World w;
    auto& cam = w.createObject("cam");
    cam.transform().setPosition({0, 5, -10});
    cam.addComponent<Drifter>();
    ls::tween::shakePosition(cam).amount({1, 1, 1}).time(0.6f).start();
    for (int k = 0; k < 20; ++k) w.frame(kFrame);
    // 20 steps of 0.2 lead from -10 to -6, and the tolerance of 1 leaves room for the shake
    // itself.
    EXPECT_NEAR(cam.transform().position().z, -10 + 20 * 0.2f, 1.0f) << "drifting under the shake";
    for (int k = 0; k < 30; ++k) w.frame(kFrame);
    const ls::vec3 p = cam.transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 5, 1e-4f);
    // 50 steps lead to z = 0. A shake that put the object back where it started would lose the
    // drift made under it.
    EXPECT_NEAR(p.z, -10 + 50 * 0.2f, 1e-3f) << "every step of the drift is kept once the shake is over";
}

}  // namespace
