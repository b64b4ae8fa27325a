/*
 * Checks how the nitrous reserve is filled, drained and cut off, and how it drives the speed
 * factor. Enabling the indicator sets the reserve from the stored charges; each frame with the
 * boost on then drains it and raises the factor. Reserve and factor are static, so they outlive an
 * indicator and are reset between tests. Most tests need only the indicator; one adds the whole
 * scene to follow the bike's boost visuals.
 */
#include "RiderScene.h"

namespace {

// Builds nothing itself, because the stored charges must be set before an indicator is enabled.
struct Nitrous : RiderScene {
    void SetUp() override { RiderScene::SetUp(); }
};

TEST_F(Nitrous, TheReserveStartsAtTheBoughtChargesPlusAHundred) {
    struct Case {
        int bought;
        float atEnable;
        float afterFirstBoostFrame;
    };
    // Without bought charges the first frame takes 10/60, leaving about 99.83. With 20 bought the
    // reserve starts at 120 and the first boosting frame brings it to 100, not to 119.83.
    const Case cases[] = {{0, 100, 100 - 10 * kFrame}, {20, 120, 100}};
    for (const Case& c : cases) {
        resetGameStatics();
        w.store().SetInt("NitrousCount", c.bought);
        buildIndicator(false, 10);
        EXPECT_EQ(NitrousIndicator::NitrousCount, c.atEnable);
        EXPECT_EQ(NitrousIndicator::Static.get(), indicator);
        EXPECT_EQ(slider->value, c.atEnable);
        w.frame(kFrame);
        EXPECT_EQ(playerBIKEControl::isDoubleSpeed, 1) << "no boost until the control is held";
        indicator->isNitrousOn = true;
        w.frame(kFrame);
        EXPECT_EQ(playerBIKEControl::isDoubleSpeed, 2.5f);
        EXPECT_NEAR(NitrousIndicator::NitrousCount, c.afterFirstBoostFrame, 1e-4f) << c.bought << " bought";
        // Switched off so that the next round has a single indicator working on the shared
        // reserve.
        indicator->object().setActive(false);
    }
}

TEST_F(Nitrous, HidingAndShowingTheIndicatorKeepsTheReserve) {
    w.store().SetInt("NitrousCount", 20);
    buildIndicator(true, 10);
    // Two seconds of boost bring the reserve to about 80, well away from 100 or 120, so a refill
    // on showing would be noticed.
    for (int k = 0; k < 120; ++k) w.frame(kFrame);
    float drained = NitrousIndicator::NitrousCount;
    ASSERT_LT(drained, 90);
    // With the boost off the frames below drain nothing, which allows the exact comparisons.
    indicator->isNitrousOn = false;
    for (int k = 0; k < 3; ++k) {  // a pause hides the ride controls, a resume shows them again
        indicator->object().setActive(false);
        w.frame(kFrame);
        indicator->object().setActive(true);
        w.frame(kFrame);
        EXPECT_EQ(NitrousIndicator::NitrousCount, drained);
        EXPECT_EQ(slider->value, drained);
        EXPECT_EQ(NitrousIndicator::Static.get(), indicator);
    }
}

TEST_F(Nitrous, AFullReserveLastsNineAndANineTenthSecondsAtTenPerSecond) {
    buildIndicator(true, 10);
    int boosting = 0;
    // The frame limit ends the loop should the boost never cut off; about 594 frames are expected.
    while (indicator->isNitrousOn && boosting < 2000) {
        w.frame(kFrame);
        boosting += indicator->isNitrousOn ? 1 : 0;
    }
    // 99 units at 10 per second: it cuts off at 1, not 0.
    EXPECT_NEAR(boosting * kFrame, 9.9f, 1.5f * kFrame);
    EXPECT_EQ(playerBIKEControl::isDoubleSpeed, 1);
    EXPECT_LE(NitrousIndicator::NitrousCount, 1.0f);
    // One frame drains about 0.17, so the first value at or below 1 is still above 0.83.
    EXPECT_GT(NitrousIndicator::NitrousCount, 0.8f);
    EXPECT_TRUE(w.log().contains("Nitro OFFFF"));
}

TEST_F(Nitrous, AReserveOfOneSwitchesTheBoostOffAndJustAboveItDoesNot) {
    buildIndicator(false, 10);
    struct Case {
        float reserve;
        bool stillOn;
    };
    const Case cases[] = {{1.0f, false}, {0.0f, false}, {1.01f, true}, {50, true}};
    for (const Case& c : cases) {
        // Both values are set again each round because a cut-off clears them. The display is
        // updated directly, without a frame, so nothing drains before the check.
        indicator->isNitrousOn = true;
        playerBIKEControl::isDoubleSpeed = 2.5f;
        NitrousIndicator::NitrousCount = c.reserve;
        indicator->UpdateNitrousDisplay();
        EXPECT_EQ(indicator->isNitrousOn, c.stillOn) << c.reserve;
        EXPECT_EQ(playerBIKEControl::isDoubleSpeed, c.stillOn ? 2.5f : 1.0f) << c.reserve;
        EXPECT_EQ(slider->value, c.reserve);
    }
}

TEST_F(Nitrous, ReleasingSetsTheFactorAtOnceAndTheVisualsGoAtTheNextRidingStep) {
    buildAll();
    buildIndicator(true, 10);
    frames(2);
    EXPECT_TRUE(bike->isUsingNitrous);
    // What the release control does.
    indicator->isNitrousOn = false;
    // Clearing the indicator's flag matters as much as the factor; left on, it would raise the
    // factor again in the next frame.
    playerBIKEControl::isDoubleSpeed = 1;
    EXPECT_TRUE(flame->activeSelf());
    w.frame(kFrame);
    EXPECT_FALSE(bike->isUsingNitrous);
    EXPECT_FALSE(flame->activeSelf());
    EXPECT_FALSE(boost->enabled());
}

TEST_F(Nitrous, AnIndicatorLeftOnAfterACrashRaisesTheFactorAgain) {
    buildIndicator(true, 10);
    w.frame(kFrame);
    // Only the factor is lowered and the indicator's flag stays on, so the next frame restores
    // 2.5. Ending a boost for good takes both.
    playerBIKEControl::isDoubleSpeed = 1;  // as the crash sets it
    w.frame(kFrame);
    EXPECT_EQ(playerBIKEControl::isDoubleSpeed, 2.5f);
}

}  // namespace
