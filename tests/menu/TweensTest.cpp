// The menu's entry slides, the splash, the loading scene and the self-hiding overlay, through a
// headless world.
#include "common/GameStatics.h"
#include "menu/SpalshScreen.h"
#include "menu/loadingEnable.h"
#include "menu/loadmenu.h"
#include "platform/scene/SceneManager.h"
#include "menu/tweens.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace {

// At 100 steps a second the timings tested are whole numbers of steps: 0.25 s is 25 and 0.35 s is
// 35.
constexpr float kFrame = 1.0f / 100;

void runFor(ls::World& w, float seconds) {
    // The added half rounds to the nearest step. A quotient just under a whole number, such as
    // 29.999 for 0.3 s, would otherwise lose a frame.
    for (int k = 0; k < int(seconds / kFrame + 0.5f); ++k) w.frame(kFrame);
}

// A hidden element standing at (5, 7, 0), turned 90° about z, so its own x axis is its parent's
// y axis: shifts along its own axes show up turned.
ls::Object& makeElement(ls::World& w, tweens::Tweenbuttons kind, bool hideAfter = false) {
    ls::Object& parent = w.createObject("Panel");
    ls::Object& e = w.createObject("Element");
    e.setParent(&parent);
    // Hidden while it is placed and its kind is set, because the slide begins as the element
    // becomes active and takes its place from the transform.
    e.setActive(false);
    e.transform().setLocalPosition({5, 7, 0});
    e.transform().setLocalEulerAngles({0, 0, 90});
    auto& t = e.addComponent<tweens>();
    t.buttonTween = kind;
    t.canDisableOnComplete = hideAfter;
    return e;
}

struct Frontend : ::testing::Test {
    void SetUp() override { resetGameStatics(); }
    void TearDown() override { resetGameStatics(); }
    void run(float seconds) { runFor(w, seconds); }
    ls::Object& element(tweens::Tweenbuttons kind, bool hideAfter = false) { return makeElement(w, kind, hideAfter); }
    // Built before SetUp runs and destroyed after TearDown, as a member of the fixture.
    ls::World w;
};

TEST_F(Frontend, EachEntrySlidesFromItsOffsetBackIntoPlaceInItsTime) {
    struct Case {
        tweens::Tweenbuttons kind;
        // Worked through for the turned element: 20 back along its own x is 20 down the parent's
        // y, 7 - 20 = -13; 40 up its own y is 40 down the parent's x, 5 - 40 = -35. The end
        // scroller instead starts in place and travels to the origin.
        ls::vec3 firstPosition;  // local, right after it becomes active
        ls::vec3 endPosition;
        float seconds;
    };
    // The element's own x axis points along the parent's y, its own y along the parent's -x.
    const Case cases[] = {
        {tweens::Tweenbuttons::inGameEndScroller, {5, 7, 0}, {0, 0, 0}, 1.0f},
        {tweens::Tweenbuttons::slideToLeftSide, {5, -13, 0}, {5, 7, 0}, 1.0f},
        {tweens::Tweenbuttons::slideToRightSide, {5, 27, 0}, {5, 7, 0}, 0.25f},
        {tweens::Tweenbuttons::bringToTop, {-35, 7, 0}, {5, 7, 0}, 1.0f},
        {tweens::Tweenbuttons::bringToDown, {45, 7, 0}, {5, 7, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        // A world for each case keeps one kind's slide from running alongside the next.
        ls::World fresh;
        ls::Object& e = makeElement(fresh, c.kind);
        e.setActive(true);
        // Read before any frame has run: activation itself moves the element to its offset.
        const ls::vec3 first = e.transform().localPosition();
        EXPECT_NEAR(glm::distance(first, c.firstPosition), 0, 1e-3) << int(c.kind);
        runFor(fresh, c.seconds * 0.5f);
        EXPECT_GT(glm::distance(e.transform().localPosition(), c.endPosition), 0.1f) << "still moving " << int(c.kind);
        // Two spare frames cover the rounding of half times, as 0.125 s is 12.5 steps.
        runFor(fresh, c.seconds * 0.5f + 2 * kFrame);
        EXPECT_NEAR(glm::distance(e.transform().localPosition(), c.endPosition), 0, 1e-3) << int(c.kind);
        EXPECT_TRUE(e.activeSelf()) << "stays shown without canDisableOnComplete";
    }
}

TEST_F(Frontend, DeactivatedMidSlideItIsBackInPlaceAtOnceAndSlidesAgainNextTime) {
    ls::Object& e = element(tweens::Tweenbuttons::bringToTop);
    e.setActive(true);
    run(0.3f);
    e.setActive(false);
    // Compared exactly, because the place is restored in one go rather than reached by sliding.
    EXPECT_EQ(e.transform().localPosition(), ls::vec3(5, 7, 0));
    run(1.0f);
    EXPECT_EQ(e.transform().localPosition(), ls::vec3(5, 7, 0)) << "the cut-short slide does not go on while hidden";
    e.setActive(true);
    // Starting from the full offset again shows that the interrupted position was not taken for
    // the element's place.
    EXPECT_NEAR(glm::distance(e.transform().localPosition(), ls::vec3(-35, 7, 0)), 0, 1e-3);
}

TEST_F(Frontend, WithCanDisableOnCompleteItHides035SecondsAfterTheSlide) {
    ls::Object& e = element(tweens::Tweenbuttons::slideToRightSide, true);
    e.setActive(true);
    // The slide ends at 0.25 s and the hiding is due at 0.60 s, so the checks at 0.55 and 0.65 s
    // stand on either side of it.
    run(0.25f + 0.30f);
    EXPECT_TRUE(e.activeSelf());
    run(0.10f);
    EXPECT_FALSE(e.activeSelf());
    EXPECT_EQ(e.transform().localPosition(), ls::vec3(5, 7, 0));
}

TEST_F(Frontend, TheLoadingOverlayHidesTwoSecondsAfterEachShowing) {
    ls::Object& overlay = w.createObject("Loading");
    overlay.addComponent<loadingEnable>();
    run(1.9f);
    EXPECT_TRUE(overlay.activeSelf());
    run(0.2f);
    EXPECT_FALSE(overlay.activeSelf());
    // Shown again, it goes away again; a showing cut short does not shorten the next one.
    overlay.setActive(true);
    run(1.0f);
    overlay.setActive(false);
    overlay.setActive(true);
    // It is now 2.5 s since the first showing. A timer left over from that one would have hidden
    // the overlay 1 s into this showing.
    run(1.5f);
    EXPECT_TRUE(overlay.activeSelf());
    run(0.6f);
    EXPECT_FALSE(overlay.activeSelf());
}

TEST_F(Frontend, TheSplashFadesItsLogoInOverOneSecondAndTheBackKeyQuits) {
    ls::Object& logo = w.createObject("Logo");
    auto& tint = logo.addComponent<ls::Image>();
    // Starts transparent, so that any opacity seen later comes from the fade.
    tint.color.a = 0;
    ls::Object& splash = w.createObject("Splash");
    splash.addComponent<SpalshScreen>().logo = ls::Ref<ls::Object>(&logo);
    run(0.5f);
    EXPECT_GT(tint.color.a, 0.2f);
    EXPECT_LT(tint.color.a, 1.0f);
    run(0.6f);
    EXPECT_NEAR(tint.color.a, 1.0f, 1e-4);
    EXPECT_FALSE(w.quitRequested());
    w.input().pressKey("Escape");
    // The key press is acted on during the next frame, not when it is sent.
    w.frame(kFrame);
    EXPECT_TRUE(w.quitRequested());
}

TEST(LoadingScene, MovesOnToTheMainMenuAfterSixSeconds) {
    ls::WorldOptions o;
    o.assetsRoot = LS_MENU_DATA;
    ls::World w(o);
    w.log().setPrintLevel(ls::LogLevel::Off);
    std::vector<ls::SceneProblem> problems;
    ASSERT_TRUE(w.scenes().loadNow(0, problems));
    // Stops just short of the six seconds; the next run carries the total to 6.1 s.
    runFor(w, 5.9f);
    EXPECT_EQ(w.scenes().currentIndex(), 0);
    runFor(w, 0.2f);
    EXPECT_EQ(w.scenes().currentName(), "mainMenu");
}

}  // namespace
