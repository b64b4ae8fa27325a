/*
 * Drives a world frame by frame with a fixed step and checks when delayed calls and routines fire.
 * Time moves only through the frame calls, so waits are measured in frames: one second is 60 of
 * them at full speed. The delayed-call tests share a fixture holding one Recorder, while the
 * routine tests use a component that starts one scaled and one real-time wait.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60;

struct Scheduling : ::testing::Test {
    Journal j;  // outlives the world, which reports to it as it closes
    ls::World w;
    Recorder* r = nullptr;
    // The first frame runs before the test body, and the journal is left unset, so the hooks of
    // setting up do not appear in it.
    void SetUp() override {
        r = &w.createObject("r").addComponent<Recorder>();
        w.frame(kFrame);
    }
    // Frames until `pings` reaches n (or the limit); returns the frames taken.
    int framesUntilPings(int n, int limit = 10000) {
        // A result equal to the limit means the count was not reached in time, which is how the
        // paused case shows that nothing fired.
        int frames = 0;
        while (r->pings < n && frames < limit) {
            w.frame(kFrame);
            ++frames;
        }
        return frames;
    }
};

TEST_F(Scheduling, DelaysRunInScaledTime) {
    struct Case {
        float timeScale;
        // One frame of slack on either side, because summing 1/60 in floating point can cross the
        // one second mark a frame early or late.
        int minFrames, maxFrames;
    };
    // One second of delay: 60 frames at full speed, 240 at a quarter; never at time scale 0.
    for (Case c : {Case{1, 59, 61}, Case{0.25f, 239, 241}}) {
        r->pings = 0;
        w.time().timeScale = c.timeScale;
        r->invoke("ping", 1.0f);
        int frames = framesUntilPings(1);
        EXPECT_GE(frames, c.minFrames) << c.timeScale;
        EXPECT_LE(frames, c.maxFrames) << c.timeScale;
    }
    r->pings = 0;
    w.time().timeScale = 0;
    r->invoke("ping", 0.1f);
    EXPECT_EQ(framesUntilPings(1, 600), 600) << "paused: never fires";
}

TEST_F(Scheduling, RepeatingCallsKeepTheirPeriod) {
    r->invokeRepeating("ping", 0.5f, 1.0f);
    for (int k = 0; k < 60 * 3 + 31; ++k) w.frame(kFrame);  // 3.52 s: at 0.5, 1.5, 2.5, 3.5
    EXPECT_EQ(r->pings, 4);
}

TEST_F(Scheduling, CancelAllOrByNameAndDisablingDoesNotCancel) {
    r->journal = &j;
    r->invoke("ping", 0.1f);
    r->invoke("pong", 0.1f);
    r->cancelInvoke("ping");
    r->setEnabled(false);
    // Ten frames are about 0.17 s, enough to pass the 0.1 s delay of both calls.
    for (int k = 0; k < 10; ++k) w.frame(kFrame);
    EXPECT_EQ(j.count("r.ping"), 0);
    EXPECT_EQ(j.count("r.pong"), 1) << "a disabled component still gets its scheduled call";
    r->invokeRepeating("ping", 0, 0.1f);
    r->invoke("pong", 0.05f);
    r->cancelInvoke();
    for (int k = 0; k < 30; ++k) w.frame(kFrame);
    // The one line is the pong from before; neither of the two calls just cancelled added another.
    EXPECT_EQ(j.count("r.ping") + j.count("r.pong"), 1);
}

TEST_F(Scheduling, UnknownNamesDoNothingAndDestroyedTargetsAreDropped) {
    r->invoke("noSuchOperation", 0);
    r->invoke("ping", 0.2f);
    w.frame(kFrame);
    w.destroy(r->object());
    for (int k = 0; k < 30; ++k) w.frame(kFrame);
    // The unknown name must not linger in the queue either, so both calls have to be gone.
    EXPECT_EQ(w.scheduler().size(), 0u);
}

class Waiter : public ls::Behaviour {
public:
    int scaledDone = 0, realDone = 0;
    void start() override {
        startRoutine(scaled());
        startRoutine(real());
    }
    ls::Routine scaled() {
        // The routine is suspended here, and the counter after it moves only once the wait is
        // over.
        co_await ls::wait(1.0);
        ++scaledDone;
    }
    ls::Routine real() {
        co_await ls::waitReal(1.0);
        ++realDone;
    }
};

TEST(Routines, RealTimeWaitsRunWhilePausedScaledOnesDoNot) {
    ls::World w;
    auto& waiter = w.createObject("w").addComponent<Waiter>();
    w.frame(kFrame);
    w.time().timeScale = 0;
    // 70 frames are about 1.17 s of unscaled frame time, past the one second wait, while scaled
    // time stands still.
    for (int k = 0; k < 70; ++k) w.frame(kFrame);
    EXPECT_EQ(waiter.realDone, 1);
    EXPECT_EQ(waiter.scaledDone, 0);
    w.time().timeScale = 1;
    for (int k = 0; k < 70; ++k) w.frame(kFrame);
    EXPECT_EQ(waiter.scaledDone, 1);
}

TEST(Routines, EndWithTheirObject) {
    ls::World w;
    auto& o = w.createObject("w");
    auto& waiter = o.addComponent<Waiter>();
    w.frame(kFrame);
    EXPECT_EQ(w.scheduler().routineCount(), 2u);
    (void)waiter;
    w.destroy(o);
    w.frame(kFrame);
    w.frame(kFrame);
    EXPECT_EQ(w.scheduler().routineCount(), 0u);
}

}  // namespace
