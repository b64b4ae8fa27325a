/*
 * Checks which audio source each sound effect lands on and how the static controller pointer is
 * set. A test starts from a built sound scene, where one frame lets the controller register
 * itself. It then asks for effects, by direct call or by message name, and reads the play counts
 * of the two shared sources and the coin source.
 */
#include "rider/RiderScene.h"

namespace {

struct Sounds : RiderScene {
    void SetUp() override {
        RiderScene::SetUp();
        buildSound();
        // The pointer is static and outlives each test's world, so it is cleared first; the frame
        // after it must then set it anew.
        SoundController::Static.reset();
        w.frame(kFrame);
    }
};

TEST_F(Sounds, TheLastStartedControllerIsTheSharedOne) {
    EXPECT_EQ(SoundController::Static.get(), sound);
    ls::Object& other = w.createObject("OtherSound");
    auto& second = other.addComponent<SoundController>();
    w.frame(kFrame);
    EXPECT_EQ(SoundController::Static.get(), &second);
}

TEST_F(Sounds, ThreeQuickEffectsShareTheTwoSourcesWithoutCuttingEachOtherOff) {
    sound->PlayClickSound();
    EXPECT_EQ(shared0->playCount(), 1);
    EXPECT_TRUE(shared0->isPlaying());
    sound->PlayPowerPickUp();
    sound->PlayBIKECrashSound();
    EXPECT_EQ(shared0->playCount(), 1);
    EXPECT_EQ(shared1->playCount(), 2) << "the second source takes over whether or not it is busy";
    EXPECT_TRUE(shared0->isPlaying()) << "nothing was cut off";
    // Once the first source falls silent it is used again.
    frames(40);
    sound->playBrakeSound();
    EXPECT_EQ(shared0->playCount(), 2);
}

TEST_F(Sounds, CoinHitUsesTheControllersOwnSourceAndTheSlideSoundIsSilent) {
    sound->playCoinHit();
    EXPECT_EQ(coinSource->playCount(), 1);
    sound->PlaySlider();
    EXPECT_EQ(shared0->playCount() + shared1->playCount(), 0);
    EXPECT_EQ(coinSource->playCount(), 1);
}

TEST_F(Sounds, EffectsCanBeAskedForByName) {
    ls::Object& holder = sound->object();
    w.sendMessage(holder, "PlayClickSound");
    // The clip travels as a base Asset pointer inside the message value. Only the sum is checked,
    // so either shared source may take either effect.
    w.sendMessage(holder, "swithAudioSources", ls::Value(std::static_pointer_cast<ls::Asset>(sound->pickUpSound)));
    EXPECT_EQ(shared0->playCount() + shared1->playCount(), 2);
}

}  // namespace
