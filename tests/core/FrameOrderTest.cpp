#include "Recorder.h"

#include <gtest/gtest.h>

LS_REGISTER_COMPONENT(Recorder, ls::Behaviour)
void Recorder::reflect(ls::TypeBuilder<Recorder>& t) {
    t.field("id", &Recorder::id).field("pings", &Recorder::pings);
    t.op("ping", &Recorder::ping).op("pong", &Recorder::pong).op("value", &Recorder::value).op("done", &Recorder::done);
}

namespace {

// Schedules a call and a tween on its first update so one frame shows every phase.
class Prober : public Recorder {
public:
    void update() override {
        Recorder::update();
        if (!armed) {
            armed = true;
            invoke("ping", 0);
            ls::tween::valueTo(object()).from(0).to(1).time(10).onUpdate("value").start();
            startRoutine(routine());
        }
    }
    ls::Routine routine() {
        for (;;) {
            co_await ls::nextFrame();
            journal->add(id + ".routine");
        }
    }
    bool armed = false;
};

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
    Journal j;  // outlives the world, which reports to it as it closes
    ls::World w;
    auto& o = w.createObject("probe");
    auto& p = o.addComponent<Prober>();
    p.journal = &j;
    w.time().fixedDeltaTime = 1.0f / 60;
    w.frame(1.0f / 60);  // start, first update arms everything
    w.frame(1.0f / 60);
    j.lines.clear();
    w.frame(1.0f / 60);
    // The scheduled call was due last frame; this frame shows the steady order.
    std::vector<std::string> expected{"r.fixedUpdate", "r.update", "r.routine", "r.value", "r.lateUpdate"};
    EXPECT_EQ(j.lines, expected);
}

TEST(FrameOrder, ScheduledCallRunsAfterUpdateAndBeforeRoutines) {
    Journal j;  // outlives the world, which reports to it as it closes
    ls::World w;
    auto& p = w.createObject("probe").addComponent<Prober>();
    p.journal = &j;
    w.time().fixedDeltaTime = 0;  // no physics steps, to keep the journal short
    w.frame(1.0f / 60);
    std::vector<std::string> expected{"r.start", "r.update", "r.ping", "r.value", "r.lateUpdate"};
    EXPECT_EQ(j.lines, expected);
}

TEST(FrameOrder, StallIsClampedAndFixedStepsFollowScaledTime) {
    Journal j;  // outlives the world, which reports to it as it closes
    ls::World w;
    w.createObject("r").addComponent<Recorder>().journal = &j;
    w.frame(0);  // start
    j.lines.clear();
    w.frame(5.0f);  // a five-second stall counts as a third of a second
    EXPECT_FLOAT_EQ(w.time().deltaTime, 1.0f / 3.0f);
    EXPECT_EQ(j.count("r.fixedUpdate"), 16);  // 0.333 s / 0.02 s
    j.lines.clear();
    w.time().timeScale = 0;
    w.frame(1.0f / 60);
    EXPECT_EQ(w.time().deltaTime, 0);
    EXPECT_EQ(j.count("r.fixedUpdate"), 0);
    EXPECT_EQ(j.count("r.update"), 1);  // updates go on while paused
}

}  // namespace
