/*
 * Runs animations frame by frame in a headless world and reads the result back from the object's
 * transform. The fields are set before the first frame, because that frame starts the animation.
 * Spinning and bobbing begin by themselves, while the keyed clip waits to be played by name and
 * reports its end through an operation on a neighbouring component.
 */
#include "RenderFixture.h"

#include "platform/render/Animation.h"

namespace ls::test {

namespace {
// Counts how often the operation registered as "hide" is called; the name in reflect must match
// the animation's onEnd text.
class EndLog : public Behaviour {
    LS_COMPONENT(EndLog)
public:
    int ends = 0;
    void hide() { ++ends; }
};
}  // namespace
LS_REGISTER_COMPONENT(EndLog, Behaviour)
void EndLog::reflect(TypeBuilder<EndLog>& t) { t.op("hide", &EndLog::hide); }

TEST(Animation, SpinTurnsAboutTheAxisAndFreezesWhenDisabled) {
    auto world = makeWorld(GraphicsMode::Headless);
    Object& o = world->createObject("Coin");
    auto& a = o.addComponent<Animation>();
    a.kind = "spin";
    a.speed = 90;
    for (int k = 0; k < 30; ++k) world->frame(1.0f / 60);  // the first frame starts it
    float yaw = o.transform().localEulerAngles().y;
    // 30 frames at 90 degrees a second make 45 degrees. One frame is worth 1.5, so the tolerance
    // of 0.5 also shows that the starting frame already turns the object.
    EXPECT_NEAR(yaw, 90.0f * 30 / 60, 0.5f);
    EXPECT_GT((o.transform().rotation() * kForward).x, 0);  // positive yaw turns +z toward +x

    a.setEnabled(false);
    for (int k = 0; k < 30; ++k) world->frame(1.0f / 60);
    EXPECT_NEAR(o.transform().localEulerAngles().y, yaw, 1e-3);
}

TEST(Animation, BobAndPulseSwingAboutTheStartingPose) {
    auto world = makeWorld(GraphicsMode::Headless);
    Object& o = world->createObject("Thing");
    o.transform().setLocalPosition({0, 2, 0});
    auto& bob = o.addComponent<Animation>();
    bob.kind = "bob";
    bob.speed = 1;   // one cycle a second
    bob.amount = 0.5f;
    // Both start outside the swing, so the first frame replaces them. The 120 frames cover two
    // whole cycles, enough to reach both ends, 2 - 0.5 and 2 + 0.5.
    float lo = 10, hi = -10;
    for (int k = 0; k < 120; ++k) {
        world->frame(1.0f / 60);
        lo = std::min(lo, o.transform().localPosition().y);
        hi = std::max(hi, o.transform().localPosition().y);
    }
    EXPECT_NEAR(lo, 1.5f, 0.02f);
    EXPECT_NEAR(hi, 2.5f, 0.02f);
}

TEST(Animation, KeysPlayOnRequestAndSendTheEndOperation) {
    auto world = makeWorld(GraphicsMode::Headless);
    Object& o = world->createObject("Award");
    auto& log = o.addComponent<EndLog>();
    auto& a = o.addComponent<Animation>();
    a.clipName = "award";
    a.kind = "keys";
    a.playOnStart = false;
    a.loop = false;
    a.keyTimes = {0, 1};
    a.positionKeys = {{0, 0, 0}, {0, 10, 0}};
    a.onEnd = "hide";
    world->frame(1.0f / 60);
    EXPECT_FALSE(a.isPlaying());

    EXPECT_FALSE(Animation::play(o, "nothing"));
    EXPECT_TRUE(Animation::play(o, "award"));
    for (int k = 0; k < 30; ++k) world->frame(1.0f / 60);
    // Half a second into a one-second clip lies halfway between the keys: 5 of 10.
    EXPECT_NEAR(o.transform().localPosition().y, 5, 0.05f);
    // This runs to 1.5 seconds, past the last key. Without looping the object stays at 10 and the
    // end operation comes once, not on each further frame.
    for (int k = 0; k < 60; ++k) world->frame(1.0f / 60);
    EXPECT_NEAR(o.transform().localPosition().y, 10, 1e-4);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(log.ends, 1);
}

}  // namespace ls::test
