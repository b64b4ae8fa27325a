// The highway scene as a player meets it: the road before the first frame, the bike whole in the
// chase camera at the road's edges, wheels that roll forward, and an interface that lays out
// cleanly on every common screen shape.
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "platform/input/Input.h"
#include "world/GroundController.h"

#include "../common/GameStatics.h"
#include "menu/MainMenu.h"
#include "core/PlayerSettings.h"
#include "i18n/Translate.h"
#include "rider/BIKECamera.h"
#include "run/GamePlayController.h"
#include "ReplayViewer.h"
#include "replay/ReplayPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ls {
namespace {

// Builds the ride scene in a World of a chosen pixel size, drives it with key presses and fixed
// steps of a sixtieth of a second, then checks geometry: road length, wheel rotation, and where
// the bike, buttons, panels and texts land on screen. The fixture's open makes the world and
// startRun leaves the intro, so tests that need a moving ride call them in that order. Screen
// checks share one currency, pixel rectangles as x, y, width and height: controls and panels
// gather them and overlap compares them. Text checks lay the words out again through
// layoutTextBlock and compare the block with its box. Game state partly lives in statics outside
// the World, so it is reset around each one.
constexpr float kDt = 1.0f / 60;

// Holds one world at a time. A test may call open repeatedly to try several sizes or vehicles, and
// each call replaces the world, so references and pointers taken from the earlier one are dead
// afterwards and must be fetched again.
struct Highway : ::testing::Test {
    std::unique_ptr<World> world;
    void open(int width = 1280, int height = 720, int vehicle = 0) {
        // The statics outlive any World, so they are reset and then set to a timed first level
        // before the scene loads. Values changed after open reach only code that reads them later;
        // a test that needs another mode at scene start has to load the scene again.
        resetGameStatics();
        ::MainMenu::timed = true;
        ::MainMenu::CurrentLevel = 1;
        ::MainMenu::Quads = vehicle;
        WorldOptions o;
        o.width = width;
        o.height = height;
        world = std::make_unique<World>(o);
        std::vector<SceneProblem> problems;
        ASSERT_TRUE(world->scenes().loadBuildList(problems));
        ASSERT_TRUE(world->scenes().loadNow(2, problems));
        // One frame lets the freshly loaded scene run once, so tests start from objects that have
        // been through an update rather than from raw scene data.
        world->frame(kDt);
    }
    void TearDown() override {
        // The world goes first, while the statics its objects may read still hold this test's
        // values; only then are they put back for the next test.
        world.reset();
        resetGameStatics();
    }
    // For objects the test cannot do without: a wrong path is reported by name. Where an object
    // may rightly be missing or hidden, the tests call findPath and check the pointer themselves.
    Object& at(const std::string& path) {
        Object* o = world->findPath(path);
        EXPECT_TRUE(o) << path;
        return *o;
    }
    // Press and release each get a frame of their own, so the game sees the key go down and then
    // come up. Releasing without a frame between could hide the press from code that looks once
    // per frame.
    void startRun() {
        world->input().pressKey("Return");
        world->frame(kDt);
        world->input().releaseKey("Return");
        world->frame(kDt);
    }
};

TEST_F(Highway, TheRoadAndRoadsideAreLaidBeforeTheFirstFrame) {
    open();
    // The intro holds the run (time scale 0), so no physics step has run yet.
    ASSERT_EQ(world->time().timeScale, 0);
    GroundController* ground = nullptr;
    world->forEachObject([&](Object& o) {
        if (auto* g = o.getComponent<GroundController>()) ground = g;
    });
    ASSERT_TRUE(ground);
    // Starts far below any real position so that the first living piece sets it.
    float reach = -1e9f;
    for (auto& piece : ground->currentRooms) {
        // The list can still hold pieces that have been destroyed, and those must not be touched
        // or counted.
        if (!isAlive(piece)) continue;
        Object* floor = piece->findChild("floor");
        ASSERT_TRUE(floor) << piece->name();
        float len = floor->transform().localScale().z;
        // The floor's z scale is taken as its length, centred on the piece. A piece at z 360 with
        // a floor 80 long therefore reaches 360 + 40 = 400, which would just pass.
        reach = std::max(reach, piece->transform().position().z + len / 2);
    }
    EXPECT_GE(reach, 400.0f) << "the road reaches into the distance behind the intro panel";
}

TEST_F(Highway, TheWheelsRollForward) {
    // Each vehicle model rides on its own wheels: the sport bike, the cruiser and the quad.
    const char* const frontWheels[3] = {"Player/Model/Shell0/WheelFront", "Player/Model/Shell1/WheelFront",
                                        "Player/Model/Shell2/WheelFL"};
    for (int vehicle = 0; vehicle < 3; ++vehicle) {
        open(1280, 720, vehicle);
        startRun();
        Object& wheel = at(frontWheels[vehicle]);
        // Only the chosen vehicle's shell should be showing, so this also proves that the vehicle
        // passed to open took effect.
        EXPECT_TRUE(wheel.activeInHierarchy()) << frontWheels[vehicle];
        quat before = wheel.transform().rotation();
        world->frame(kDt);
        // The rotation added by this one frame, in world axes: the new orientation with the old
        // one undone. Comparing orientations directly would mix in whatever angle the wheel
        // already had.
        quat turn = wheel.transform().rotation() * glm::inverse(before);
        // A forward roll along +z turns the wheel's top forward: a positive turn about +x.
        vec3 axis(turn.x, turn.y, turn.z);
        // A quaternion and its negative are the same rotation, so x is flipped when w is negative
        // to read the shorter way round. A forward roll of 0.1 radians gives x = sin(0.05), about
        // 0.05, well over the threshold; a wheel standing still gives 0 and fails.
        EXPECT_GT(axis.x * (turn.w >= 0 ? 1.0f : -1.0f), 1e-4f) << frontWheels[vehicle];
    }
}

// The bike's corners (a box a little larger than the model: rider, helmet and wheels).
std::vector<vec3> bikeCorners(vec3 at) {
    // Yields eight corners of a box 1.4 wide, 2.8 high and 3.4 long. Height is measured up from
    // the given point, so that point must be the bike's place on the ground, not its middle.
    std::vector<vec3> c;
    for (float x : {-0.7f, 0.7f})
        for (float y : {0.0f, 2.8f})
            for (float z : {-1.7f, 1.7f}) c.push_back(at + vec3(x, y, z));
    return c;
}

TEST_F(Highway, TheChaseCameraKeepsTheBikeWholeWithRoomAroundItAtTheRoadsEdges) {
    // 16:9 and a 19.5:9 phone; the chase views (the first-person view looks ahead, not at the bike).
    struct Screen {
        int w, h;
    };
    for (Screen s : {Screen{1280, 720}, Screen{1560, 720}}) {
        open(s.w, s.h);
        startRun();
        Object& bike = at("Player");
        auto* cam = Camera::main(*world);
        ASSERT_TRUE(cam);
        auto* chase = cam->object().getComponent<::BIKECamera>();
        for (int view : {3, 0, 2}) {
            chase->camIndex = view;
            for (float x : {-13.5f, 0.0f, 13.5f}) {
                SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " view " + std::to_string(view) +
                             " x " + std::to_string(x));
                vec3 p = bike.transform().position();
                // The bike is placed, a frame runs so the scene follows, and the frame may move it
                // again. It is then put back on x with its new z kept, and the camera's late
                // update is called by hand so that the view matches the exact spot being measured.
                bike.transform().setPosition({x, 0, p.z});
                world->frame(kDt);
                bike.transform().setPosition({x, 0, bike.transform().position().z});
                chase->lateUpdate();
                // Six percent of each side: at 1280 by 720 that is 76.8 and 43.2 pixels, so
                // corners must fall between 76.8 and 1203.2 across.
                const float marginX = 0.06f * float(s.w), marginY = 0.06f * float(s.h);
                for (vec3 corner : bikeCorners(bike.transform().position())) {
                    vec3 sp = cam->worldToScreenPoint(corner);
                    // A point behind the camera can still project to coordinates inside the
                    // screen, so depth has to be checked along with x and y.
                    EXPECT_GT(sp.z, 0) << "in front of the camera";
                    EXPECT_GE(sp.x, marginX);
                    EXPECT_LE(sp.x, float(s.w) - marginX);
                    EXPECT_GE(sp.y, marginY);
                    EXPECT_LE(sp.y, float(s.h) - marginY);
                }
            }
        }
    }
}

// --- the interface at every screen shape --------------------------------------------------------

struct Box {
    // The bare object name when it comes from controls, the full path when it comes from panels.
    // Code that matches a control by path must cut the path down first.
    std::string name;
    vec4 r;  // x, y, w, h in pixels
};

// The comparisons are strict, so boxes that merely share an edge do not overlap: one spanning x 0
// to 10 and one starting at x 10 are apart.
bool overlap(vec4 a, vec4 b) { return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w; }

// Every live control a player can press: interface buttons and the flat 3D buttons.
std::vector<Box> controls(World& w, int sw, int sh) {
    std::vector<Box> out;
    std::vector<UiNode> nodes;
    collectInterface(w, sw, sh, nodes);
    for (auto& n : nodes)
        if (auto* b = n.object->getComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable)
            out.push_back({n.object->name(), n.frame.rect});
    // The 3D buttons are seen through their own camera, and its layer tells them from the rest of
    // the scene's colliders. Without that camera only the interface buttons are returned.
    Object* camObj = w.findPath("UIWorld/UICamera");
    auto* cam = camObj ? camObj->getComponent<Camera>() : nullptr;
    if (!cam) return out;
    w.forEachObject([&](Object& o) {
        if (!o.activeInHierarchy() || o.layer() != camObj->layer()) return;
        auto* box = o.getComponent<BoxCollider>();
        if (!box || !box->isActiveAndEnabled() || box->isTrigger) return;
        // The half size follows the object's full scale, while the centre offset is added as it
        // stands and rotation is ignored. This suits unrotated buttons facing the camera.
        vec3 c = o.transform().position() + box->center, h = box->size * 0.5f * o.transform().lossyScale();
        // Two opposite corners at the same depth are enough for a flat box. Which of them projects
        // to the smaller pixel value depends on the camera, hence the minimum and absolute
        // difference below.
        vec3 a = cam->worldToScreenPoint(c - vec3(h.x, h.y, 0)), b = cam->worldToScreenPoint(c + vec3(h.x, h.y, 0));
        out.push_back({o.name(), {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)}});
    });
    return out;
}

// Missing and hidden panels are left out silently, so the result may be shorter than the list of
// paths. A caller that needs them all must check the count.
std::vector<Box> panels(World& w, int sw, int sh, std::initializer_list<const char*> paths) {
    std::vector<Box> out;
    for (const char* p : paths)
        if (Object* o = w.findPath(p); o && o->activeInHierarchy()) out.push_back({p, frameOf(*o, sw, sh).rect});
    return out;
}

struct Shape {
    const char* name;
    int w, h;
};
// Most shapes keep a height of 720 and vary the width from 1:1 to about 2.33:1; the short window
// varies the height instead.
const Shape kShapes[] = {{"4:3", 960, 720}, {"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"21:9", 1680, 720},
                         {"16:9 short window", 1280, 560}, {"square window", 720, 720}};

void expectClean(World& w, const Shape& s, const char* state) {
    SCOPED_TRACE(std::string(s.name) + " " + state);
    auto live = controls(w, s.w, s.h);
    // With no controls found, the loops below would pass without checking anything.
    EXPECT_FALSE(live.empty());
    for (size_t i = 0; i < live.size(); ++i) {
        const vec4 r = live[i].r;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.z <= float(s.w) && r.y + r.w <= float(s.h))
            << live[i].name << " leaves the screen";
        // Starting at i + 1 visits each pair once and never compares a control with itself.
        for (size_t j = i + 1; j < live.size(); ++j)
            EXPECT_FALSE(overlap(r, live[j].r)) << live[i].name << " overlaps " << live[j].name;
    }
    for (const Box& p : panels(w, s.w, s.h, {"Canvas/CoinsPanel", "Canvas/DistancePanel", "Canvas/Clock", "Canvas/FuelGauge"})) {
        EXPECT_TRUE(p.r.x >= 0 && p.r.x + p.r.z <= float(s.w)) << p.name << " leaves the screen";
        for (const Box& c : live) EXPECT_FALSE(overlap(p.r, c.r)) << p.name << " covers " << c.name;
        // The fuel gauge is missing from this inner list because its pairs are already covered
        // when the outer loop reaches it.
        for (const Box& q : panels(w, s.w, s.h, {"Canvas/CoinsPanel", "Canvas/DistancePanel", "Canvas/Clock"}))
            if (q.name != p.name) {
                EXPECT_FALSE(overlap(p.r, q.r)) << p.name << " overlaps " << q.name;
            }
    }
}

TEST_F(Highway, TheInterfaceLaysOutCleanlyOnEveryScreenShape) {
    for (const Shape& s : kShapes) {
        open(s.w, s.h);
        startRun();
        world->frame(kDt);
        expectClean(*world, s, "riding");
        // The counts sit on their buttons.
        for (auto [badge, button] : {std::pair{"UIWorld/RideControls/RideCanvas/BulletsBadge", "UIWorld/RideControls/FireButton"}}) {
            Object* b = world->findPath(badge);
            // The badge may be hidden in this state, and a hidden badge has no place to check.
            if (!b || !b->activeInHierarchy()) continue;
            vec4 br = frameOf(*b, s.w, s.h).rect;
            bool onIt = false;
            // Controls carry bare names, so the button's path is cut after its last slash:
            // "UIWorld/RideControls/FireButton" is looked up as "FireButton". If no such control
            // is live, the flag stays false and the check fails.
            for (const Box& c : controls(*world, s.w, s.h))
                if (c.name == std::string(button).substr(std::string(button).rfind('/') + 1)) onIt = overlap(br, c.r);
            EXPECT_TRUE(onIt) << s.name << ": " << badge << " is off its button";
        }
        world->input().pressKey("Escape");
        world->frame(kDt);
        world->input().releaseKey("Escape");
        world->frame(kDt);
        expectClean(*world, s, "paused");
        // The second Escape ends the pause; the ride has to be running again for the win below to
        // play out.
        world->input().pressKey("Escape");
        world->frame(kDt);
        world->input().releaseKey("Escape");
        world->frame(kDt);
        // A won level: the complete panel, the results and their buttons.
        GamePlayController::collectedCoinsCounts = 30;
        // Three hundred frames, five seconds at this step, for the win to be noticed and the
        // results to appear. The assertion after it stops the test if they have not.
        for (int k = 0; k < 5 * 60; ++k) world->frame(kDt);
        ASSERT_TRUE(at("UIWorld/GameEndMenu/ResultsCanvas/Buttons/AwardGroup").activeInHierarchy());
        expectClean(*world, s, "results");
        // Since panels returns only what is showing, any box at all here is a failure.
        for (const Box& p : panels(*world, s.w, s.h, {"Canvas/Clock", "Canvas/FuelGauge"}))
            ADD_FAILURE() << s.name << ": " << p.name << " stays over the results";
    }
}

// Watching a replay keeps the heads-up display readable: the viewer's bar covers none of the
// counts, the clock or the fuel gauge, nor any of the ride's buttons, at any screen shape.
TEST_F(Highway, TheReplayBarLeavesTheHeadsUpDisplayInSight) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        open(s.w, s.h);
        startRun();
        // Both are forced on because a single mode need not show them together, and the count of
        // four below relies on every panel being active.
        at("Canvas/Clock").setActive(true);
        at("Canvas/FuelGauge").setActive(true);
        Recording rec;
        rec.frames.resize(3);
        for (auto& f : rec.frames) f.dt = kDt;
        ReplayPlayer player(*world, rec);
        ReplayViewer viewer(*world, &player, true);
        // No app loop runs here, so the viewer's step is called by hand, followed by a frame,
        // before its bar is looked up.
        viewer.afterFrame();
        world->frame(kDt);
        Object& bar = at(ReplayViewer::kName);
        ASSERT_FALSE(bar.children().empty());
        const auto hud = panels(*world, s.w, s.h, {"Canvas/CoinsPanel", "Canvas/DistancePanel", "Canvas/Clock", "Canvas/FuelGauge"});
        ASSERT_EQ(hud.size(), 4u);
        // Gathered after the bar exists, so a bar piece that itself counted as a live control
        // would be reported as covering itself.
        const auto ride = controls(*world, s.w, s.h);
        for (Object* piece : bar.children()) {
            const vec4 r = frameOf(*piece, s.w, s.h).rect;
            EXPECT_TRUE(r.x >= 0 && r.x + r.z <= float(s.w) && r.y >= 0 && r.y + r.w <= float(s.h)) << piece->name() << " leaves the screen";
            for (const Box& p : hud) EXPECT_FALSE(overlap(r, p.r)) << piece->name() << " covers " << p.name;
            for (const Box& c : ride) EXPECT_FALSE(overlap(r, c.r)) << piece->name() << " covers " << c.name;
        }
    }
}

// Whether a text widget shows its whole text in its box, as the drawer lays it out: at its size,
// or, with best fit, shrunk to no less than half of it.
bool fits(World& w, const Text& t, const UiFrame& f) {
    TextStyle style;
    // The size in screen pixels, never below 1: a font size of 24 on a canvas scaled by 1.5 gives
    // 36.
    const int full = std::max(1, int(std::lround(float(t.fontSize) * f.canvasScale)));
    style.pixelSize = full;
    // A wrap width of 0 leaves the text on unbroken lines, so its full width counts against the
    // box.
    style.wrapWidth = t.wrap ? f.rect.z : 0;
    TextBlock block;
    if (!layoutTextBlock(w, t.font.get(), t.text, style, block)) return false;
    // Each pass takes off a tenth, rounded down, and stops at 6, so the loop must end. From 36 it
    // goes 32, 28, 25, 22, 19, 17. The final test accepts 19, since twice that is at least 36, but
    // refuses 17.
    while (t.bestFit && style.pixelSize > 6 && (block.height > f.rect.w || block.width > f.rect.z)) {
        style.pixelSize = std::max(6, int(float(style.pixelSize) * 0.9f));
        layoutTextBlock(w, t.font.get(), t.text, style, block);
    }
    return block.width <= f.rect.z + 0.5f && block.height <= f.rect.w + 0.5f && style.pixelSize * 2 >= full;
}

TEST_F(Highway, TheNewRecordBadgeHoldsItsLabelInBothLanguages) {
    open();
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(world->scenes().loadNow(2, problems));
    world->frame(kDt);
    Object* badge = world->findPath("UIWorld/GameEndMenu/ResultsCanvas/Panel/NewSticker");
    ASSERT_TRUE(badge);
    Object* label = badge->findChild("Label");
    ASSERT_TRUE(label);
    auto* text = label->getComponent<Text>();
    auto* english = label->getComponent<ItemTransalte>();
    ASSERT_TRUE(text && english);
    const int sw = world->graphics().width(), sh = world->graphics().height();
    const vec4 box = frameOf(*badge, sw, sh).rect;
    const UiFrame f = frameOf(*label, sw, sh);
    EXPECT_TRUE(f.rect.x >= box.x && f.rect.x + f.rect.z <= box.x + box.z) << "the label keeps inside the badge";
    // Copied before the loop overwrites the widget's text. No frame runs between swapping the
    // words and measuring them, so nothing in the scene can change them back.
    const std::string chinese = text->text;
    for (const std::string& words : {chinese, english->transstr}) {
        text->text = words;
        EXPECT_TRUE(fits(*world, *text, f)) << "\"" << words << "\" spills out of the badge";
    }
}

// Where a text widget's drawn words sit on screen: the laid-out block, centred in its box as the
// results' title is (x, y, w, h in pixels).
vec4 drawnTextBox(World& w, const Text& t, const UiFrame& f) {
    // Measured at the full font size with no best-fit shrinking, unlike fits.
    TextStyle style;
    style.pixelSize = std::max(1, int(std::lround(float(t.fontSize) * f.canvasScale)));
    style.wrapWidth = t.wrap ? f.rect.z : 0;
    TextBlock block;
    layoutTextBlock(w, t.font.get(), t.text, style, block);
    // Half the spare room goes on each side: a block 300 wide in a box 400 wide starts 50 pixels
    // in. A block larger than its box sticks out equally at both ends.
    return {f.rect.x + (f.rect.z - block.width) / 2, f.rect.y + (f.rect.w - block.height) / 2, block.width, block.height};
}

// The badge grows to three times its size when it shows; at that size it stays inside the panel
// and off the title's letters, in both languages and at every screen shape.
TEST_F(Highway, TheGrownNewRecordBadgeClearsTheTitleAtEveryShape) {
    for (const Shape& s : kShapes) {
        open(s.w, s.h);
        Object& badge = at("UIWorld/GameEndMenu/ResultsCanvas/Panel/NewSticker");
        Object& title = at("UIWorld/GameEndMenu/ResultsCanvas/Panel/Title");
        Object& panel = at("UIWorld/GameEndMenu/ResultsCanvas/Panel");
        // Set directly instead of waiting for the badge to grow, and measured with no frame in
        // between, so the scene cannot alter the scale first.
        badge.transform().setLocalScale({3, 3, 3});
        auto* text = title.getComponent<Text>();
        auto* english = title.getComponent<ItemTransalte>();
        ASSERT_TRUE(text && english);
        const vec4 b = frameOf(badge, s.w, s.h).rect, p = frameOf(panel, s.w, s.h).rect;
        EXPECT_TRUE(b.x >= p.x && b.x + b.z <= p.x + p.z && b.y + b.w <= p.y + p.w) << s.name << ": the badge leaves the panel";
        const std::string chinese = text->text;
        for (const std::string& words : {chinese, english->transstr}) {
            text->text = words;
            // Laid out anew for each language because the width changes with the words. Words
            // spanning x 500 to 700 are then widened to 494 to 706 for the comparison.
            const vec4 t = drawnTextBox(*world, *text, frameOf(title, s.w, s.h));
            // A few pixels of air between the badge and the last letter.
            EXPECT_FALSE(overlap(b, {t.x - 6, t.y, t.z + 12, t.w})) << s.name << ": the badge touches \"" << words << "\"";
        }
    }
}

TEST_F(Highway, TheHeadsUpTextsFitTheirBoxesAndTheTargetIsLabelled) {
    struct Case {
        const char* what;
        bool endless;
        int level;
        // The values vary the number of digits, up to four, since wider numbers are what would
        // push a text out of its box.
        int coins;
        const char* caption;  // the label beside the target
    };
    const Case cases[] = {
        {"level 1", false, 1, 7, "Canvas/CoinsPanel/TargetCaption"},
        {"level 99", false, 99, 4321, "Canvas/CoinsPanel/TargetCaption"},
        {"endless", true, 0, 87, "Canvas/CoinsPanel/CloseCallCaption"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetGameStatics();
        open();
        ::MainMenu::timed = !c.endless;
        ::MainMenu::endless = c.endless;
        ::MainMenu::CurrentLevel = c.level;
        std::vector<SceneProblem> problems;
        // The scene from open started as timed level 1. Loading it again after changing the
        // statics makes it start in this case's mode and level.
        ASSERT_TRUE(world->scenes().loadNow(2, problems));
        world->frame(kDt);
        startRun();
        GamePlayController::collectedCoinsCounts = c.coins;
        world->store().SetInt("Highwayendlesstarget", 1000);  // a goal of 1100 coins
        // The coin count and target were changed from outside, so a frame is needed before the
        // displayed texts can show them.
        world->frame(kDt);
        Object* caption = world->findPath(c.caption);
        EXPECT_TRUE(caption && caption->activeInHierarchy()) << "the target has a label";
        const int sw = world->graphics().width(), sh = world->graphics().height();
        int checked = 0;
        for (const char* panel : {"Canvas/CoinsPanel", "Canvas/DistancePanel", "Canvas/Clock"}) {
            std::vector<UiNode> nodes;
            collectInterface(*world, sw, sh, nodes);
            for (auto& n : nodes) {
                auto* t = n.object->getComponent<Text>();
                if (!t || t->text.empty()) continue;
                // Climbs the parents until it meets the panel or runs out; a null result means the
                // text belongs elsewhere and is skipped.
                Object* up = n.object;
                while (up && up != world->findPath(panel)) up = up->parent();
                if (!up) continue;
                ++checked;
                const vec4 box = frameOf(*up, sw, sh).rect, r = n.frame.rect;
                EXPECT_TRUE(r.x >= box.x - 0.5f && r.x + r.z <= box.x + box.z + 0.5f && r.y >= box.y - 0.5f &&
                            r.y + r.w <= box.y + box.w + 0.5f)
                    << n.object->name() << " reaches out of " << panel;
                EXPECT_TRUE(fits(*world, *t, n.frame)) << n.object->name() << " \"" << t->text << "\" spills out of its box";
            }
        }
        // Guards against passing with few or no texts found, for example after a panel is renamed.
        EXPECT_GE(checked, 4);
    }
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// The roadside gantry signs: each text, Chinese and English, inside its board with a margin.
TEST_F(Highway, TheRoadSignsHoldTheirTextsInBothLanguages) {
    open();
    ls::Template piece = world->scenes().prefab("prefabs/road/highway/straight80.json");
    ASSERT_TRUE(piece.valid());
    // The quaternion is given with w first, so this is no rotation at all.
    Object* road = world->instantiate(piece, {0, 0, 5000}, quat(1, 0, 0, 0));
    ASSERT_TRUE(road);
    Object* sign = road->findChild("Sign");
    ASSERT_TRUE(sign);
    Object* board = sign->findChild("Board");
    Object* label = sign->findChild("Text");
    ASSERT_TRUE(board && label);
    auto* mesh = label->getComponent<TextMesh>();
    auto* english = label->getComponent<ItemTransalte>();
    ASSERT_TRUE(mesh && english);
    // The board's scale is read as its width and height in world units.
    const vec3 size = board->transform().localScale();
    for (const std::string& words : {mesh->text, english->transstr}) {
        TextStyle style;
        // Measured at the raster size, then converted. With a characterSize of 0.5 and a fontSize
        // of 50, a pixel is 0.01 units, so a line of 400 pixels is 4 units wide and needs a board
        // of at least 4.4.
        style.pixelSize = mesh->fontSize;
        TextBlock block;
        ASSERT_TRUE(layoutTextBlock(*world, mesh->font.get(), words, style, block));
        // characterSize is world units per em, and an em is the raster size in pixels.
        const float perPixel = mesh->characterSize / float(mesh->fontSize);
        EXPECT_LE(block.width * perPixel, size.x - 0.4f) << "\"" << words << "\" spills off the board";
        EXPECT_LE(block.height * perPixel, size.y - 0.2f) << "\"" << words << "\" spills off the board";
    }
}

}  // namespace
}  // namespace ls

namespace ls {
namespace {

// The on-screen steering buttons, where the player steers with them, leave the bike in sight in
// every lane, at every screen shape.
TEST_F(Highway, TheSteeringButtonsNeverCoverTheBike) {
    struct Screen {
        int w, h;
    };
    // The settings are shared beyond this test and are not part of the World, so the player's
    // choice is kept here and put back at the end.
    const auto steering = PlayerSettings::current().steering;
    // Set before open so that the scene starts up with the steering buttons chosen.
    PlayerSettings::current().steering = PlayerSettings::Steering::Buttons;
    for (Screen s : {Screen{960, 720}, Screen{1280, 720}, Screen{1560, 720}, Screen{1680, 720}}) {
        open(s.w, s.h);
        startRun();
        world->frame(kDt);
        Object& bike = at("Player");
        auto* cam = Camera::main(*world);
        auto* ui = at("UIWorld/UICamera").getComponent<Camera>();
        ASSERT_TRUE(cam && ui);
        for (float x : {-10.5f, -3.5f, 3.5f, 10.5f}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " lane " + std::to_string(x));
            vec3 p = bike.transform().position();
            bike.transform().setPosition({x, 0, p.z});
            world->frame(kDt);
            bike.transform().setPosition({x, 0, bike.transform().position().z});
            cam->object().getComponent<::BIKECamera>()->lateUpdate();
            // Starts inside out, so the first corner sets both ends; after eight corners these
            // hold the bike's bounding rectangle on screen.
            vec2 lo(1e9f), hi(-1e9f);
            for (vec3 corner : bikeCorners(bike.transform().position())) {
                vec3 sp = cam->worldToScreenPoint(corner);
                lo = glm::min(lo, vec2(sp)), hi = glm::max(hi, vec2(sp));
            }
            for (const char* name : {"UIWorld/RideControls/SteerButtons/SteerLeft/Face", "UIWorld/RideControls/SteerButtons/SteerRight/Face"}) {
                Object& face = at(name);
                ASSERT_TRUE(face.activeInHierarchy()) << name;
                const vec3 c = face.transform().position(), half = face.transform().lossyScale() * 0.5f;
                // The buttons are projected by the interface camera and the bike by the main one,
                // but both results are pixels of the same screen and can be compared.
                const vec3 a = ui->worldToScreenPoint(c - half), b = ui->worldToScreenPoint(c + half);
                const vec2 blo = glm::min(vec2(a), vec2(b)), bhi = glm::max(vec2(a), vec2(b));
                // Apart means a clear gap on at least one axis. Rectangles that just touch count
                // as covering, which is stricter than overlap.
                const bool apart = bhi.x < lo.x || blo.x > hi.x || bhi.y < lo.y || blo.y > hi.y;
                EXPECT_TRUE(apart) << name << " covers the bike: button " << blo.x << "," << blo.y << " to " << bhi.x << "," << bhi.y << ", bike " << lo.x << "," << lo.y << " to " << hi.x << "," << hi.y;
            }
        }
    }
    PlayerSettings::current().steering = steering;
}

}  // namespace
}  // namespace ls
