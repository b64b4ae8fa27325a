// Which widget a press and release reach, and what clicks.
#include "UiScene.h"

using namespace ls;

// Feeds pointer and key input into small interface scenes and checks which names end up in the
// log. A button from the scene helper binds its click to the "hit" op with its own name as
// argument, so the log lists clicks in order. The bindings find the op by this string, so the name
// registered here must match theirs. Press, release and tap run a frame after each input event, so
// results can be checked right after them. The log is not cleared within a test, so later
// expectations repeat the earlier clicks.
LS_REGISTER_COMPONENT(ClickLog, Component)
void ClickLog::reflect(TypeBuilder<ClickLog>& t) { t.op("hit", &ClickLog::hit); }

namespace {
using Calls = std::vector<std::string>;
}

TEST(Pointer, ButtonUnderThePointerClicksOnRelease) {
    UiScene s;
    Button& a = s.button("A", {300, 300});
    s.button("B", {900, 300});
    s.press({300, 300});
    EXPECT_TRUE(s.log->calls.empty()) << "a press alone does not click";
    EXPECT_TRUE(a.pressed());
    // The button is 200 × 80 about (300, 300), so it spans 200..400 × 260..340 and the release,
    // though moved, is still inside it.
    s.release({310, 290});
    EXPECT_EQ(s.log->calls, Calls{"A"});
    EXPECT_FALSE(a.pressed());
    s.tap({640, 600});  // nothing there
    EXPECT_EQ(s.log->calls, Calls{"A"});
}

TEST(Pointer, ClicksUseScreenPixelsOnAScaledCanvas) {
    UiScene s;
    // Twice the 1280 × 720 reference size in both directions, so the canvas scale is 2.
    s.world.graphics().resize(2560, 1440);
    s.button("A", {300, 300});  // 400..800 × 520..680 in pixels
    // Inside the button in reference units, but left of its pixel edge at 400.
    s.tap({300, 300});
    EXPECT_TRUE(s.log->calls.empty());
    s.tap({600, 600});
    EXPECT_EQ(s.log->calls, Calls{"A"});
}

TEST(Pointer, NonInteractableAndUnselectableButtonsGetNothing) {
    UiScene s;
    Button& off = s.button("Off", {300, 300});
    off.interactable = false;
    // The block sits in a second component on the same object; the button's own interactable flag
    // is not touched.
    s.button("Unselectable", {900, 300}).object().addComponent<Selectable>().selectable = false;
    s.tap({300, 300});
    s.tap({900, 300});
    EXPECT_TRUE(s.log->calls.empty());
    EXPECT_FALSE(off.pressed());
    // Same button, same spot: the click that now arrives shows that the flag alone held back the
    // earlier tap.
    off.interactable = true;
    s.tap({300, 300});
    EXPECT_EQ(s.log->calls, Calls{"Off"});
}

TEST(Pointer, TopmostOfOverlappingButtonsGetsTheClick) {
    UiScene s;
    // Below spans x 540..740 and Above 600..800, so 680 lies in both and 560 in Below alone.
    s.button("Below", {640, 360});
    s.button("Above", {700, 360});  // later in the hierarchy: drawn on top
    s.tap({680, 360});              // inside both
    s.tap({560, 360});              // only inside Below
    EXPECT_EQ(s.log->calls, (Calls{"Above", "Below"}));
}

TEST(Pointer, PressOnOneButtonAndReleaseOnAnotherClicksNeither) {
    UiScene s;
    Button& a = s.button("A", {300, 300});
    Button& b = s.button("B", {900, 300});
    s.press({300, 300});
    // B gets a release without having had the press, which must not count as a click on it.
    s.release({900, 300});
    EXPECT_TRUE(s.log->calls.empty());
    EXPECT_FALSE(a.pressed());
    EXPECT_FALSE(b.pressed());
    s.press({300, 300});
    s.release({640, 600});  // dragged off onto nothing
    EXPECT_TRUE(s.log->calls.empty());
}

TEST(Pointer, OverlaysBlockUnlessTheyAreNotRaycastTargets) {
    UiScene s;
    s.button("A", {640, 360});
    // Created after the button under the same canvas, so it lies on top, and its size covers the
    // whole reference screen.
    Object& overlay = s.widget("Overlay", {640, 360}, {1280, 720});
    Image& veil = overlay.addComponent<Image>();
    s.tap({640, 360});
    EXPECT_TRUE(s.log->calls.empty()) << "a full-screen image on top takes the press";
    veil.raycastTarget = false;
    s.tap({640, 360});
    EXPECT_EQ(s.log->calls, Calls{"A"});
}

TEST(Pointer, ALabelInsideAButtonPassesThePressToIt) {
    UiScene s;
    Button& a = s.button("A", {640, 360});
    // As a child the label comes after the button in the hierarchy and lies over it, yet the click
    // must be logged under the button's name.
    Object& label = s.world.createObject("Label", &a.object());
    label.addComponent<Text>().text = "OK";
    s.tap({640, 360});
    EXPECT_EQ(s.log->calls, Calls{"A"});
}

TEST(Pointer, PressAndReleaseBindingsRunForHoldControls) {
    UiScene s;
    Button& brake = s.button("Brake", {300, 300});
    // Targets, ops and args are parallel lists: one binding is the entry at the same index in all
    // three, so they are filled together.
    brake.onPressTargets.emplace_back(&s.log->object());
    brake.onPressOps.push_back("hit");
    brake.onPressArgs.emplace_back("down");
    brake.onReleaseTargets.emplace_back(&s.log->object());
    brake.onReleaseOps.push_back("hit");
    brake.onReleaseArgs.emplace_back("up");
    s.press({300, 300});
    s.release({900, 600});  // released elsewhere: the hold ends, no click
    // The helper also bound a click that would log "Brake"; its absence shows that the release
    // elsewhere ended the hold without clicking.
    EXPECT_EQ(s.log->calls, (Calls{"down", "up"}));

    s.press({300, 300});
    brake.object().setActive(false);  // the controls hide while held (the run ended)
    // No pointer release has been sent, yet by the end of this frame the release binding must have
    // run, or a hidden control would stay held.
    s.frame();
    EXPECT_EQ(s.log->calls, (Calls{"down", "up", "down", "up"}));
    // The hold is already over, so the real release adds neither a second "up" nor a click.
    s.release({300, 300});
    EXPECT_EQ(s.log->calls.size(), 4u);
}

TEST(Pointer, AButtonHiddenWhilePressedDoesNotClickLater) {
    UiScene s;
    Button& a = s.button("A", {300, 300});
    s.press({300, 300});
    a.object().setActive(false);
    // A frame has to pass while the button is hidden; the press must be forgotten then and not
    // come back when the button is shown again at the same spot.
    s.frame();
    a.object().setActive(true);
    s.release({300, 300});
    EXPECT_TRUE(s.log->calls.empty());
}

TEST(Pointer, ShortcutKeyClicksAShownInteractableButton) {
    UiScene s;
    Button& ok = s.button("Ok", {300, 300});
    ok.shortcutKey = "Return";
    // Releasing the key and running another frame makes the next call a fresh key press.
    auto hitReturn = [&] {
        s.world.input().pressKey("Return");
        s.frame();
        s.world.input().releaseKey("Return");
        s.frame();
    };
    hitReturn();
    EXPECT_EQ(s.log->calls, Calls{"Ok"});
    s.frame();  // held keys do not repeat the click: only the frame it went down counts
    EXPECT_EQ(s.log->calls, Calls{"Ok"});

    ok.object().setActive(false);
    hitReturn();
    // Shown again first, so that the second try differs from a working click by the interactable
    // flag alone.
    ok.object().setActive(true);
    ok.interactable = false;
    hitReturn();
    EXPECT_EQ(s.log->calls, Calls{"Ok"});
}

TEST(Pointer, ShortcutKeysStillClickAfterManyButtonsCameAndWent) {
    UiScene s;
    Button& ok = s.button("Ok", {300, 300});
    ok.shortcutKey = "Return";
    // Buttons that are freed, and one shown and hidden over and over, leave nothing behind that
    // clicks or stops the shortcut from clicking.
    for (int k = 0; k < 100; ++k) {
        Button& gone = s.button("Gone" + std::to_string(k), {900, 600});
        gone.shortcutKey = "Return";
        s.world.destroy(gone.object());
    }
    s.frame();
    Button& blink = s.button("Blink", {900, 300});
    blink.shortcutKey = "B";
    // Each round ends with the button shown, so Blink must answer its key afterwards, and once,
    // not 200 times.
    for (int k = 0; k < 200; ++k) {
        blink.object().setActive(false);
        blink.object().setActive(true);
    }
    auto hit = [&](const std::string& key) {
        s.world.input().pressKey(key);
        s.frame();
        s.world.input().releaseKey(key);
        s.frame();
    };
    hit("X");  // nobody's shortcut
    EXPECT_TRUE(s.log->calls.empty());
    hit("Return");
    hit("B");
    EXPECT_EQ(s.log->calls, (Calls{"Ok", "Blink"}));
    // The old key must stop working and the new one take over: Return adds nothing, K adds the
    // third entry.
    ok.shortcutKey = "K";  // changed while shown
    hit("Return");
    hit("K");
    EXPECT_EQ(s.log->calls, (Calls{"Ok", "Blink", "Ok"}));
}

TEST(Pointer, InteractableSliderFollowsADrag) {
    UiScene s;
    Object& o = s.widget("Volume", {640, 360}, {400, 40});  // 440..840
    Slider& slider = o.addComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 10;
    // The middle of the slider would give 5 if it took input.
    s.tap({640, 360});
    EXPECT_FLOAT_EQ(slider.value, 0) << "not interactable: a display only";
    slider.interactable = true;
    s.press({540, 360});
    // (540 - 440) / 400 is a quarter of the way along, and a quarter of 0..10 is 2.5.
    EXPECT_FLOAT_EQ(slider.value, 2.5f);
    // Far outside the slider and the screen: the drag belongs to the slider that took the press,
    // wherever the pointer goes.
    s.world.input().pointerMove({2000, 360});
    s.frame();
    EXPECT_FLOAT_EQ(slider.value, 10) << "dragging past the end caps the value";
    s.release({2000, 360});
}

TEST(Pointer, ButtonsStillWorkWhileTheGameIsPaused) {
    UiScene s;
    s.button("Resume", {640, 360});
    // Frames still run with a 1/60 step, but scaled time stands still, so clicking must not depend
    // on it.
    s.world.time().timeScale = 0;  // the pause menu is up
    s.tap({640, 360});
    EXPECT_EQ(s.log->calls, Calls{"Resume"});
}
