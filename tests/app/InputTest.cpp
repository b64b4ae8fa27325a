// Input: per-frame key and pointer flags, desktop tilt easing and calibration, and the SDL pump.
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/input/SdlEvents.h"
#include "platform/render/Graphics.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace ls {

namespace {

// Checks Input first by calling it directly and then through SDL, where a test pushes events on
// SDL's queue, `pumpSdlEvents` hands them to a World and a frame makes key and pointer changes
// visible. That order matters throughout: presses and releases are gathered between frames and
// turn into down, held and up flags when the next frame begins. Frames last 1/60 s, so expected
// tilts follow from frame counts and Input's own rates. SDL's queue is shared by the process, so
// tests pump what they push before they end.
constexpr float kDt = 1.0f / 60;

// The down and up flags last a single frame each, while `getKey` covers the whole hold. In the
// frame of the release `getKeyUp` is already true and `getKey` already false, so the two never
// overlap.
TEST(Input, AKeyGoesDownForOneFrameThenIsHeldThenGoesUp) {
    Input in;
    in.pressKey("Space");
    EXPECT_FALSE(in.getKeyDown("Space")) << "seen only once the next frame begins";
    in.beginFrame(kDt);
    EXPECT_TRUE(in.getKeyDown("Space"));
    EXPECT_TRUE(in.getKey("Space"));
    in.beginFrame(kDt);
    EXPECT_FALSE(in.getKeyDown("Space"));
    EXPECT_TRUE(in.getKey("Space"));
    in.releaseKey("Space");
    in.beginFrame(kDt);
    EXPECT_TRUE(in.getKeyUp("Space"));
    EXPECT_FALSE(in.getKey("Space"));
    in.beginFrame(kDt);
    EXPECT_FALSE(in.getKeyUp("Space"));
}

TEST(Input, TheFirstTouchIsThePrimaryPointer) {
    Input in;
    // The pointer follows the finger that landed first, here 7. The list keeps the order of
    // landing, so index 0 stays with finger 7 and index 1 with finger 9.
    in.touchDown(7, {100, 200});
    in.touchDown(9, {500, 50});
    in.beginFrame(kDt);
    EXPECT_TRUE(in.getMouseButtonDown());
    EXPECT_EQ(in.mousePosition(), vec2(100, 200));
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_EQ(in.touches()[0].phase, Touch::Phase::Began);

    in.touchUp(9, {500, 50});  // the second finger lifting does not release the pointer
    in.touchMove(7, {110, 210});
    in.beginFrame(kDt);
    EXPECT_TRUE(in.getMouseButton());
    EXPECT_FALSE(in.getMouseButtonUp());
    EXPECT_EQ(in.mousePosition(), vec2(110, 210));
    EXPECT_EQ(in.touches()[0].phase, Touch::Phase::Moved);
    EXPECT_EQ(in.touches()[1].phase, Touch::Phase::Ended);

    // A lifted finger stays in the list for one frame as Ended, so that game code can see it, and
    // is gone after the following `beginFrame`.
    in.touchUp(7, {120, 220});
    in.beginFrame(kDt);
    EXPECT_TRUE(in.getMouseButtonUp());
    in.beginFrame(kDt);
    EXPECT_TRUE(in.touches().empty());
}

TEST(Input, ReleasingEverythingIsSeenAsReleasesInTheNextFrame) {
    Input in;
    in.pressKey("UpArrow");
    in.pointerDown({10, 10});
    in.beginFrame(kDt);
    in.pressKey("Space");  // pressed but not yet seen when focus goes
    // This has to undo both kinds of key: UpArrow, already seen as held, must report a release,
    // and Space, still waiting for its first frame, must not come out as held afterwards.
    in.releaseAll();
    in.beginFrame(kDt);
    EXPECT_TRUE(in.getKeyUp("UpArrow"));
    EXPECT_FALSE(in.getKey("UpArrow"));
    EXPECT_FALSE(in.getKey("Space"));
    EXPECT_TRUE(in.getMouseButtonUp());
    EXPECT_FALSE(in.getMouseButton());
}

// The eased keyboard tilt after holding and releasing keys, in 1/60 s frames.
struct TiltCase {
    const char* what;
    std::vector<std::pair<const char*, int>> holds;  // key ("" for none) held for N frames, in order
    // The x of the acceleration after the last hold, at a sensitivity of 1.
    float expected;
};

TEST(Input, KeyboardTiltEasesLikeATurnedPhone) {
    // Rise: 0.25 s from level to full; fall: 0.15 s from full to level.
    const TiltCase cases[] = {
        {"quarter of the rise", {{"RightArrow", 4}}, 4 * kDt / Input::kTiltRiseSeconds},
        {"D is right", {{"D", 8}}, 8 * kDt / Input::kTiltRiseSeconds},
        {"full tilt holds at 1", {{"RightArrow", 30}}, 1.0f},
        {"left goes negative", {{"LeftArrow", 15}}, -1.0f},
        {"A is left", {{"A", 6}}, -0.4f},
        {"release falls at the fall rate", {{"RightArrow", 30}, {"", 3}}, 1.0f - 3 * kDt / Input::kTiltFallSeconds},
        {"fully level again", {{"RightArrow", 30}, {"", 9}}, 0.0f},
        {"switching sides passes level at the fall rate", {{"RightArrow", 30}, {"LeftArrow", 9}}, 0.0f},
        {"then rises on the other side", {{"RightArrow", 30}, {"LeftArrow", 12}}, -3 * kDt / Input::kTiltRiseSeconds},
    };
    // For the last case, 30 frames to the right reach the limit of 1. Nine frames to the left fall
    // by 9 / 60 / 0.15 = 1 to level, and the remaining three rise the other way by 3 / 60 / 0.25 =
    // 0.2, which gives -0.2.
    for (const TiltCase& c : cases) {
        Input in;
        for (auto [key, frames] : c.holds) {
            // All four tilt keys are let go before each hold, so exactly one key, or none for an
            // empty name, is down during it.
            for (const char* k : {"RightArrow", "LeftArrow", "A", "D"}) in.releaseKey(k);
            if (*key) in.pressKey(key);
            for (int f = 0; f < frames; ++f) in.beginFrame(kDt);
        }
        // The tilt is a sum of small float steps, so it is compared with a tolerance rather than
        // exactly.
        EXPECT_NEAR(in.acceleration().x, c.expected, 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(in.acceleration().z, -1) << "a phone lying face up";
    }
}

TEST(Input, SensitivityScalesAndNeutralRecentresTheReading) {
    Input in;
    in.tiltSensitivity = 1.5f;
    in.pressKey("RightArrow");
    for (int f = 0; f < 30; ++f) in.beginFrame(kDt);
    // The factor applies after the easing and is not cut back to 1: a full tilt of 1 × 1.5 reads
    // 1.5.
    EXPECT_FLOAT_EQ(in.acceleration().x, 1.5f);

    // A phone held slightly tilted to the right at rest reads 0.1; with that as neutral it is level.
    Input phone;
    phone.tiltNeutral = 0.1f;
    phone.tiltSensitivity = 2.0f;
    phone.setSensorAcceleration({0.1f, 0.0f, -1.0f});
    // A sensor reading shows at once, with no frame in between. The neutral is taken off before
    // the scaling, so 0.35 below becomes (0.35 - 0.1) × 2 = 0.5.
    EXPECT_FLOAT_EQ(phone.acceleration().x, 0.0f);
    phone.setSensorAcceleration({0.35f, 0.0f, -1.0f});
    EXPECT_FLOAT_EQ(phone.acceleration().x, 0.5f);
    // The stick takes the place of the sensor's 0.35, and goes through the same neutral and
    // sensitivity.
    phone.setStickX(0.6f);
    phone.beginFrame(kDt);
    EXPECT_FLOAT_EQ(phone.acceleration().x, 1.0f) << "(0.6 - 0.1) × 2";
    phone.setStickX(0.1f);  // inside the dead zone: released
    phone.beginFrame(kDt);
    EXPECT_FLOAT_EQ(phone.acceleration().x, 0.0f);
}

TEST(Input, OrientationFollowsTheAxisGravityPullsAlong) {
    // The axis with the clearly strongest pull decides and its sign picks the side, so a slight
    // lean such as 0.3 against -0.9 still counts as face up. Three equal pulls, or none, have no
    // such axis and give Unknown.
    const std::pair<vec3, DeviceOrientation> cases[] = {
        {{0, 0, -1}, DeviceOrientation::FaceUp},          {{0.3f, 0, -0.9f}, DeviceOrientation::FaceUp},
        {{0, 0, 1}, DeviceOrientation::FaceDown},         {{0, -1, 0}, DeviceOrientation::Portrait},
        {{-1, 0, 0}, DeviceOrientation::LandscapeLeft},   {{1, 0.1f, 0}, DeviceOrientation::LandscapeRight},
        {{0.5f, 0.5f, 0.5f}, DeviceOrientation::Unknown}, {{0, 0, 0}, DeviceOrientation::Unknown},
    };
    for (auto [a, o] : cases) EXPECT_EQ(Input::orientationFrom(a), o) << a.x << " " << a.y << " " << a.z;
    // The same mapping has to apply to a live sensor reading, not only to the static function.
    Input phone;
    phone.setSensorAcceleration({0, 0, 1});
    EXPECT_EQ(phone.deviceOrientation(), DeviceOrientation::FaceDown);
}

TEST(Input, ScriptedAccelerationWinsUntilATiltKeyIsUsed) {
    Input in;
    in.setAcceleration({0.7f, 0.1f, -0.9f});
    // Ten frames with no key held must not ease the scripted value back towards level.
    for (int f = 0; f < 10; ++f) in.beginFrame(kDt);
    EXPECT_EQ(in.acceleration(), vec3(0.7f, 0.1f, -0.9f));
    in.pressKey("Space");  // not a tilt key
    in.beginFrame(kDt);
    EXPECT_FLOAT_EQ(in.acceleration().x, 0.7f);
    in.pressKey("D");
    in.beginFrame(kDt);
    // The key's tilt starts from level and not from the scripted 0.7: one frame of rise is (1/60)
    // / 0.25, about 0.067.
    EXPECT_NEAR(in.acceleration().x, kDt / Input::kTiltRiseSeconds, 1e-5f);
}

// SDL events reach the same state as scripted calls; the pump is fed through SDL's own queue.
struct SdlFixture : ::testing::Test {
    // A fatal failure in SetUp keeps the test body from running, so no test pumps events without
    // the subsystem. TearDown gives back this one start.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    static void push(Uint32 type, SDL_Keycode key) {
        // The braces zero the rest of the event, including the key's repeat count, so it reads as
        // a fresh press and not as auto-repeat. SDL copies the event into its queue, so a local
        // variable is enough.
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    static void pushWindow(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlFixture, KeyboardEventsGiveTheSameFramesAsScriptedKeys) {
    World byKeyboard, byScript;
    std::vector<float> tiltA, tiltB;
    std::vector<bool> downA, downB;
    for (int f = 0; f < 40; ++f) {
        if (f == 2) {
            push(SDL_KEYDOWN, SDLK_RIGHT);
            push(SDL_KEYDOWN, SDLK_SPACE);
            byScript.input().pressKey("RightArrow");
            byScript.input().pressKey("Space");
        }
        if (f == 20) {
            push(SDL_KEYUP, SDLK_RIGHT);
            byScript.input().releaseKey("RightArrow");
        }
        // Pumping comes before the frame, so that events pushed in this round count in the same
        // frame as the scripted calls. The other way round, the keyboard world would lag by one
        // frame.
        pumpSdlEvents(byKeyboard);
        byKeyboard.frame(kDt);
        byScript.frame(kDt);
        tiltA.push_back(byKeyboard.input().acceleration().x);
        tiltB.push_back(byScript.input().acceleration().x);
        downA.push_back(byKeyboard.input().getKeyDown("Space"));
        downB.push_back(byScript.input().getKeyDown("Space"));
    }
    // Exact equality is right here even for floats, because both worlds do the same sums with the
    // same steps.
    EXPECT_EQ(tiltA, tiltB);
    EXPECT_EQ(downA, downB);
    // Two worlds that ignored their keys would also be equal. By index 19 the key has been held
    // for 18 frames, more than the 15 a full rise takes, so the tilt must be near 1.
    EXPECT_GT(tiltA[19], 0.9f);
}

TEST_F(SdlFixture, KeyNamesCoverTheGamesKeys) {
    const std::pair<SDL_Keycode, const char*> names[] = {
        {SDLK_ESCAPE, "Escape"}, {SDLK_AC_BACK, "Escape"}, {SDLK_UP, "UpArrow"}, {SDLK_DOWN, "DownArrow"},
        {SDLK_LEFT, "LeftArrow"}, {SDLK_RIGHT, "RightArrow"}, {SDLK_SPACE, "Space"}, {SDLK_RCTRL, "RightControl"},
        {SDLK_RETURN, "Return"}, {SDLK_a, "A"}, {SDLK_z, "Z"}, {SDLK_0, "0"}, {SDLK_9, "9"}, {SDLK_F1, "F1"},
        {SDLK_F12, "F12"}, {SDLK_LCTRL, ""}};
    // Escape and the back key of a phone share one name, so game code asks for a single key.
    for (auto [code, name] : names) EXPECT_STREQ(sdlKeyName(code), name);
}

// A pad's B brakes in a ride ("Space") and is the back key of the menus; Back and Start send Escape.
TEST_F(SdlFixture, AGamepadsBIsTheBrakeAndTheBackKey) {
    struct Case {
        Uint8 button;
        // What the press should be seen as: the "Space" key, the back action, both or neither.
        bool space, back;
    };
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_B, true, true},
                          {SDL_CONTROLLER_BUTTON_BACK, false, true},
                          {SDL_CONTROLLER_BUTTON_START, false, true},
                          {SDL_CONTROLLER_BUTTON_A, false, false}};
    // A new world for each button, so nothing held for one case can show up in the next.
    for (const Case& c : cases) {
        World world;
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = c.button;
        e.cbutton.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        pumpSdlEvents(world);
        world.frame(kDt);
        EXPECT_EQ(world.input().getKeyDown("Space"), c.space) << int(c.button);
        EXPECT_EQ(world.input().getBackDown(), c.back) << int(c.button);
        EXPECT_EQ(world.input().getBack(), c.back) << int(c.button);
        // The same event is sent again as a release; the button field still holds this case's
        // button. After one frame the back action must report up and nothing may stay held.
        e.type = SDL_CONTROLLERBUTTONUP;
        e.cbutton.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        pumpSdlEvents(world);
        world.frame(kDt);
        EXPECT_EQ(world.input().getBackUp(), c.back) << int(c.button);
        EXPECT_FALSE(world.input().getBack()) << int(c.button);
        EXPECT_FALSE(world.input().getKey("Space")) << int(c.button);
    }
}

TEST_F(SdlFixture, MouseYIsFlippedToTheBottomLeftOrigin) {
    World world;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 20;
    SDL_PushEvent(&e);
    pumpSdlEvents(world);
    world.frame(kDt);
    EXPECT_TRUE(world.input().getMouseButtonDown());
    // SDL counts y down from the top edge and Input counts up from the bottom: in a window 720
    // high, y 20 reads as 700.
    EXPECT_EQ(world.input().mousePosition(), vec2(30, float(world.graphics().height() - 20)));
}

TEST_F(SdlFixture, LosingFocusPausesAndRegainingItResumesOnlyItsOwnPause) {
    World world;
    // A scale other than 1 shows that regaining focus restores the value from before the loss, and
    // does not simply write 1.
    world.time().timeScale = 0.5f;
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pumpSdlEvents(world);
    // No frame has run since the event: the pump itself stops time and sound.
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_TRUE(world.audio().paused());
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    pumpSdlEvents(world);
    EXPECT_EQ(world.time().timeScale, 0.5f);
    EXPECT_FALSE(world.audio().paused());

    // Already paused by the game: focus changes leave that pause alone.
    world.time().timeScale = 0;
    // Time already stands still when focus goes, so the engine has nothing of its own to undo.
    // Resuming on the gain would start a game that the player had paused.
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pumpSdlEvents(world);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    pumpSdlEvents(world);
    EXPECT_EQ(world.time().timeScale, 0);
}

TEST_F(SdlFixture, AFocusLossTheGameTakesCareOfLeavesTheEngineAlone) {
    World world;
    std::vector<bool> seen;
    bool takeCare = true;
    // The listener answers by writing to the event it is given, and `handled` tells the engine to
    // leave time and sound alone. `takeCare` is captured by reference, so the change further down
    // alters the answer without a second listener.
    world.focusChanged.add(nullptr, [&](FocusChange& c) {
        seen.push_back(c.focused);
        c.handled = takeCare;
    });
    world.input().pressKey("Space");
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pumpSdlEvents(world);
    // The pump has released the keys, but that release shows only after a frame, as with any other
    // key change.
    world.frame(kDt);
    EXPECT_EQ(world.time().timeScale, 1) << "the game pauses, not the engine";
    EXPECT_FALSE(world.audio().paused());
    EXPECT_FALSE(world.input().getKey("Space")) << "keys are let go whoever pauses";
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    pumpSdlEvents(world);
    // The listener hears of both the loss and the gain, in that order, even when it handles the
    // loss itself.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    takeCare = false;  // a scene without a pause of its own
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pumpSdlEvents(world);
    EXPECT_EQ(world.time().timeScale, 0);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    pumpSdlEvents(world);
    EXPECT_EQ(world.time().timeScale, 1);
}

TEST_F(SdlFixture, AQuitEventAsksTheWorldToQuit) {
    World world;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // A false return tells the caller to stop its loop. The request is also kept in the world, at
    // once and without a frame.
    EXPECT_FALSE(pumpSdlEvents(world));
    EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace ls
