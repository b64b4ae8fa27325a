// Scenario scripts against a small scene built in code: every verb, every check kind, the lines a
// failure prints and the closing count.
#include "Paths.h"
#include "Scenario.h"

#include "platform/Object.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/host/ScriptedHost.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Graphics.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Widgets.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ls::scenario_test {

// Checks the scenario interpreter by feeding it JSON scripts and comparing the result with state
// built or read in C++. A script goes through parse, then prepare against a world, then run, which
// calls back into world.frame whenever a step needs time to pass and writes failures and a closing
// count to a stream. A small behaviour on a test object receives the keys, pointer presses and
// calls, and its reflected fields are what the scripts read back. The step of 1/60 s is given both
// to run and to the frame callback, and the frame counts expected in the tests depend on the two
// agreeing.
constexpr float kDt = 1.0f / 60;

// Pairs one JSON step with the text it must print. One test looks for the text anywhere in the
// output, the other requires it to be the whole first line, so entries for the second must be
// complete.
struct FailCase {
    const char* step;
    const char* line;
};

/// Records what the scenario does to it.
class Probe : public Behaviour {
    LS_COMPONENT(Probe)
public:
    // Raised by Hit and Add alike, so a script that mixes both expects the sum.
    int hits = 0;
    float speed = 2.5f;
    std::string label = "idle";
    Ref<Object> target;
    // Three distinct values, so that an index check cannot pass on the wrong element: [2] must
    // give 6, and contains 5 must look past the first entry.
    std::vector<int> numbers{4, 5, 6};
    int frames = 0;
    int spaces = 0;
    // Both components start at -1, a position no tap in these tests uses, so [-1, -1] means no
    // press has reached update yet.
    vec2 pressedAt{-1};
    vec2 releasedAt{-1};
    // Shared by all Probe instances and outlives a world, so the fixture sets it back to 0 before
    // each test; otherwise the 3 or 9 written by one script would still be there in the next.
    static int counter;

    void update() override {
        // Counts updates of this component, which the scripts compare with atLeast, atMost and
        // until. In the fixture the probe exists before the first frame, so this matches
        // time.frameCount there.
        ++frames;
        Input& in = world().input();
        // getKeyDown reports the press rather than the held state, so a key put down for one frame
        // and then released raises spaces by exactly one.
        if (in.getKeyDown("Space")) ++spaces;
        // Press and release are stored apart because a script may move the pointer in between:
        // down at [5, 6] and up at [7, 8] must leave different values here.
        if (in.getMouseButtonDown()) pressedAt = in.mousePosition();
        if (in.getMouseButtonUp()) releasedAt = in.mousePosition();
    }
    void Hit() {
        ++hits;
        // The running total is part of the message, so expectLog can single out one call: "probe
        // hit 7" appears only once hits has reached 7.
        world().log().info("probe hit " + std::to_string(hits));
    }
    // Takes an int so that the "arg" of a call step has somewhere to go.
    void Add(int n) { hits += n; }
    // Leaves one showInsert entry in the host's record of calls, which expectHostCalls then
    // compares by method name.
    void Announce() { world().host().callStatic("com.lanesplitter.Host", "showInsert"); }
};
int Probe::counter = 0;

LS_REGISTER_COMPONENT(Probe, Behaviour)
void Probe::reflect(TypeBuilder<Probe>& t) {
    // Scripts reach the probe by these strings, not by the C++ members. A field left out here is
    // answered with "has no field", and an operation left out with "has no operation", so a new
    // member used in a script must be added to this chain.
    t.field("hits", &Probe::hits).field("speed", &Probe::speed).field("label", &Probe::label)
        .field("target", &Probe::target).field("numbers", &Probe::numbers).field("frames", &Probe::frames)
        .field("spaces", &Probe::spaces).field("pressedAt", &Probe::pressedAt).field("releasedAt", &Probe::releasedAt)
        .staticField("counter", &Probe::counter)
        .op("Hit", &Probe::Hit).op("Add", &Probe::Add).op("Announce", &Probe::Announce);
}

struct ScenarioFixture : ::testing::Test {
    World world;
    Probe* probe = nullptr;
    std::string out;

    // Builds the scene that the paths in the scripts name: Thing with the probe, its child Other,
    // and a separate root object Car. Other and Car share a tag, which gives the count of 2 that
    // drops to 1 once Other is switched off.
    void SetUp() override {
        // Static state survives from the previous test in the same process, unlike the world,
        // which is new for each test.
        Probe::counter = 0;
        // The host goes in before any component exists, so calls such as Announce and the toast
        // find a scripted host that records them.
        world.setHost(std::make_unique<ScriptedHost>());
        Object& thing = world.createObject("Thing");
        probe = &thing.addComponent<Probe>();
        Object& other = world.createObject("Other", &thing);
        other.setTag("trafficCar");
        probe->target = Ref<Object>(&other);
        world.createObject("Car").setTag("trafficCar");
    }

    /// Parses, prepares and runs; returns the number of failed checks.
    int run(const std::string& text) {
        Scenario s;
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function returning int. A script that fails to parse therefore still goes on to
        // prepare and run, and the first message is the one to read.
        EXPECT_TRUE(s.parse(text, "fixture.json", error)) << error;
        EXPECT_TRUE(s.prepare(world, error)) << error;
        std::ostringstream o;
        // The scenario does not advance the game itself but calls this lambda once per frame. A
        // test may call run several times on the same world: frame count, fields and objects carry
        // over, while step numbers start again at 1.
        int failed = s.run(world, kDt, [&] { world.frame(kDt); }, o);
        out = o.str();
        return failed;
    }
};

TEST_F(ScenarioFixture, EveryCheckKindOnEveryKindOfPath) {
    // The header keys are applied before the first step, so the store and the static already hold
    // 2500 and 3 when checked. The near check accepts 2.49 for 2.5 because the gap of 0.01 is
    // inside the tolerance of 0.02, and the two frames satisfy atLeast 2 and atMost 2 at once.
    int failed = run(R"({
      "scene": null, "store": {"coins": 2500}, "statics": {"Probe::counter": 3}, "host": {"getGGtype": 3},
      "steps": [
        {"frames": 2},
        {"expect": "store:coins", "equals": 2500},
        {"expect": "Probe::counter", "equals": 3},
        {"expect": "Thing:Probe.speed", "near": 2.49, "tolerance": 0.02},
        {"expect": "Thing:Probe.speed", "equals": 2.5},
        {"expect": "Thing:Probe.label", "equals": "idle"},
        {"expect": "Thing:Probe.label", "contains": "dl"},
        {"expect": "Thing:Probe.numbers", "contains": 5},
        {"expect": "Thing:Probe.numbers[2]", "equals": 6},
        {"expect": "Thing:Probe.target.name", "equals": "Other"},
        {"expect": "Thing:Probe.target", "equals": "Thing/Other"},
        {"expect": "Thing:Probe.frames", "atLeast": 2},
        {"expect": "Thing:Probe.frames", "atMost": 2},
        {"expect": "//Other.active", "equals": true},
        {"expect": "Thing/Other.tag", "equals": "trafficCar"},
        {"expect": "count:tag=trafficCar", "equals": 2},
        {"expect": "count:name=Thing", "equals": 1},
        {"expect": "time.timeScale", "equals": 1},
        {"expect": "time.fixedDeltaTime", "near": 0.02},
        {"expect": "time.frameCount", "equals": 2},
        {"expect": "Thing:Probe.pressedAt", "equals": [-1, -1]}
      ] })");
    EXPECT_EQ(failed, 0) << out;
    // Only checks are counted: the script holds 20 expect steps, and its frames step adds nothing
    // to the total. Adding a check above means changing this number.
    EXPECT_EQ(out, "20 passed, 0 failed\n");
    // The scripted answer from the "host" key stays in place after the run has ended.
    EXPECT_EQ(world.host().callActivityInt("getGGtype"), 3);
}

TEST_F(ScenarioFixture, EveryVerbActsOnTheGame) {
    // Order matters throughout. 3 frames plus 0.5 s at 60 per second make 33. Hit and Add 5 bring
    // hits to 6; the host message is queued, so hits is still 6 until the next frame makes it 7.
    // expectHostCalls uses up what it has compared, which is why the second one expects an empty
    // list. Switching Other off takes it out of the tag count, leaving 1.
    int failed = run(R"({
      "steps": [
        {"frames": 3},
        {"seconds": 0.5},
        {"expect": "time.frameCount", "equals": 33},
        {"keyDown": "Space"}, {"frames": 1}, {"keyUp": "Space"}, {"frames": 1},
        {"expect": "Thing:Probe.spaces", "equals": 1},
        {"tap": [100, 200]},
        {"expect": "Thing:Probe.pressedAt", "equals": [100, 200]},
        {"expect": "Thing:Probe.releasedAt", "equals": [100, 200]},
        {"pointerDown": [5, 6]}, {"frames": 1}, {"pointerUp": [7, 8]}, {"frames": 1},
        {"expect": "Thing:Probe.releasedAt", "equals": [7, 8]},
        {"tilt": 0.4}, {"frames": 1},
        {"call": "Thing:Probe.Hit"},
        {"call": "Thing.Add", "arg": 5},
        {"expect": "Thing:Probe.hits", "equals": 6},
        {"set": "Thing:Probe.label", "value": "busy"},
        {"set": "Probe::counter", "value": 9},
        {"set": "Thing:Probe.target", "value": "Car"},
        {"set": "store:coins", "value": 12},
        {"set": "Thing/Other.active", "value": false},
        {"expect": "Thing:Probe.label", "equals": "busy"},
        {"expect": "Probe::counter", "equals": 9},
        {"expect": "Thing:Probe.target.name", "equals": "Car"},
        {"expect": "store:coins", "equals": 12},
        {"expect": "Thing/Other.active", "equals": false},
        {"expect": "count:tag=trafficCar", "equals": 1},
        {"hostMessage": "Hit", "object": "Thing"},
        {"expect": "Thing:Probe.hits", "equals": 6},
        {"frames": 1},
        {"expect": "Thing:Probe.hits", "equals": 7},
        {"expectLog": "probe hit 7"},
        {"call": "Thing:Probe.Announce"},
        {"call": "Thing:Probe.Announce"},
        {"expectHostCalls": ["showInsert", "showInsert"]},
        {"expectHostCalls": []},
        {"until": {"expect": "Thing:Probe.frames", "atLeast": 60}, "within": 1},
        {"set": "time.timeScale", "value": 0},
        {"expect": "time.timeScale", "equals": 0}
      ] })");
    EXPECT_EQ(failed, 0) << out;
    // tilt drives only the x axis of the acceleration, and the value stays set after its step.
    EXPECT_NEAR(world.input().acceleration().x, 0.4f, 1e-6f);
    EXPECT_EQ(world.store().GetInt("coins"), 12);
    // The until step may run for 1 s, or 60 frames, and far fewer are needed here. The upper bound
    // is what proves it ended early instead of using up its time.
    EXPECT_GE(probe->frames, 60);
    EXPECT_LE(probe->frames, 61) << "until stops as soon as the check holds";
}

TEST_F(ScenarioFixture, APointerAimedAtAnObjectLandsWhereTheCameraSeesIt) {
    Object& cam = world.createObject("Cam");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    Object& button = world.createObject("Button");
    // The new camera is left at its default place and looks along +z, so an object at x = y = 0
    // and z = 10 projects to the middle of the view.
    button.transform().setPosition({0, 0, 10});
    button.addComponent<BoxCollider>().center = vec3(0);
    vec2 p;
    std::string error;
    // Computes the point through the same function the test wants the tap to agree with, before
    // the script runs, so the last comparison can be exact.
    ASSERT_TRUE(screenPointOf(world, "Button", p, error)) << error;
    int failed = run(R"({"steps": [ {"tap": "Button"} ]})");
    EXPECT_EQ(failed, 0) << out;
    // 640 and 360 are half of a 1280 by 720 screen. This fixed answer guards against screenPointOf
    // and the tap being wrong in the same way, which the comparison with p alone would not notice.
    EXPECT_NEAR(probe->pressedAt.x, 640, 0.5f);
    EXPECT_NEAR(probe->pressedAt.y, 360, 0.5f);
    EXPECT_EQ(probe->pressedAt, p);
}

TEST_F(ScenarioFixture, LookingAtFlagsSoundsOwnMaterialsAndCoordinates) {
    Object& lamp = world.createObject("Lamp");
    lamp.transform().setPosition({1.5f, -2, 40});
    lamp.addComponent<Light>().setEnabled(false);
    auto& r = lamp.addComponent<MeshRenderer>();
    // The shared material must be in place before material() is first called, since the script
    // then expects the two to differ: offset [0.25, 0] on the own copy and [0, 0] on the shared
    // one.
    r.sharedMaterial = std::make_shared<Material>();
    // The game changes its own copy; every other renderer of the look keeps the shared one.
    r.material().setTextureOffset("_MainTex", {0.25f, 0});
    r.material().setVector("_WaveAndDistance", {1, 2, 3, 4});
    r.material().color = Color{0.5f, 0.25f, 1, 1};
    lamp.addComponent<AudioSource>();
    // The remainder takes the sign of the divisor: -2 modulo 3 is 1, where the C++ operator would
    // give -2. Modulo [1, 0] holds for any whole number, and 40 divides evenly by 8. Names after
    // vector or textureOffset are property names, and a component such as z or g can follow a
    // value.
    int failed = run(R"({
      "steps": [
        {"frames": 1},
        {"expect": "Thing:Probe.enabled", "equals": true},
        {"expect": "Lamp:Light.enabled", "equals": false},
        {"expect": "Lamp:MeshRenderer.enabled", "equals": true},
        {"set": "Lamp:MeshRenderer.enabled", "value": false},
        {"expect": "Lamp:MeshRenderer.enabled", "equals": false},
        {"expect": "Lamp:MeshRenderer.ownMaterial.textureOffset._MainTex", "equals": [0.25, 0]},
        {"expect": "Lamp:MeshRenderer.material.textureOffset._MainTex", "equals": [0, 0]},
        {"expect": "Lamp:MeshRenderer.ownMaterial.vector._WaveAndDistance", "equals": [1, 2, 3, 4]},
        {"expect": "Lamp:MeshRenderer.ownMaterial.vector._WaveAndDistance.z", "equals": 3},
        {"expect": "Lamp:MeshRenderer.ownMaterial.color.g", "equals": 0.25},
        {"expect": "Lamp:MeshRenderer.ownMaterial.texture", "equals": null},
        {"expect": "Lamp:AudioSource.isPlaying", "equals": false},
        {"expect": "Lamp:AudioSource.playedClips", "equals": []},
        {"expect": "Lamp.position.x", "equals": 1.5},
        {"expect": "Lamp.position.z", "atLeast": 40},
        {"expect": "Lamp.position.y", "oneOf": [2, -2]},
        {"expect": "Thing:Probe.label", "oneOf": ["busy", "idle"]},
        {"expect": "time.frameCount", "modulo": [1, 0]},
        {"expect": "Lamp.position.y", "modulo": [3, 1]},
        {"expect": "Lamp.position.z", "modulo": [8, 0]},
        {"expect": "app.quitRequested", "equals": false}
      ] })");
    EXPECT_EQ(failed, 0) << out;
    EXPECT_FALSE(r.enabled());
    // The 1.5 case shows that a value is not cut to a whole number first: 1.5 cut to 1 would leave
    // remainder 1 and pass. The others fail while the path is being read, and the reason takes the
    // place of the actual value.
    const FailCase misses[] = {
        {R"({"expect": "Lamp.position.x", "modulo": [2, 1]})", "expected modulo [2,1], actual 1.5"},
        {R"({"expect": "Thing:Probe.label", "oneOf": ["busy", 3]})", "expected oneOf [\"busy\",3], actual idle"},
        {R"({"expect": "Lamp.position.q", "equals": 1})", "cannot look up \"q\" in [1.5, -2, 40]"},
        {R"({"expect": "Lamp:MeshRenderer.ownMaterial.textureOffset", "equals": 1})", "textureOffset needs a property name"},
        {R"({"expect": "Lamp:Light.isPlaying", "equals": false})", "Light has no field \"isPlaying\""},
    };
    for (const FailCase& c : misses) {
        EXPECT_EQ(run(std::string(R"({"steps": [)") + c.step + "]}"), 1) << c.step;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.step << " printed " << out;
    }
    // Requested only now, because the first script expects quitRequested to be false on this same
    // world.
    world.requestQuit();
    EXPECT_EQ(run(R"({"steps": [{"expect": "app.quitRequested", "equals": true}]})"), 0) << out;
}

TEST_F(ScenarioFixture, ARememberedValueIsComparedWithLater) {
    // Remembered values are copies taken at their step. The frame count is stored as 3 and reads 5
    // later, so equals with plus 2 holds, and atMost with plus 2.5 allows up to 5.5. hits is
    // remembered as 1, after the first Hit, and the second makes it 2.
    int failed = run(R"({
      "steps": [
        {"frames": 3},
        {"remember": "time.frameCount", "as": "start"},
        {"remember": "Thing:Probe.label", "as": "label"},
        {"remember": "Thing.position", "as": "where"},
        {"frames": 2},
        {"call": "Thing:Probe.Hit"},
        {"expect": "time.frameCount", "equals": {"remembered": "start", "plus": 2}},
        {"expect": "time.frameCount", "atLeast": {"remembered": "start"}},
        {"expect": "time.frameCount", "atMost": {"remembered": "start", "plus": 2.5}},
        {"expect": "Thing:Probe.label", "equals": {"remembered": "label"}},
        {"expect": "Thing.position", "near": {"remembered": "where"}},
        {"remember": "Thing:Probe.hits", "as": "hits"},
        {"call": "Thing:Probe.Hit"},
        {"expect": "Thing:Probe.hits", "equals": {"remembered": "hits", "plus": 1}}
      ] })");
    EXPECT_EQ(failed, 0) << out;
    // A failing comparison says which remembered value it used; a path that cannot be read
    // fails its step and every check against it.
    EXPECT_EQ(run(R"({"steps": [{"remember": "time.frameCount", "as": "f"}, {"frames": 1},
                                {"expect": "time.frameCount", "equals": {"remembered": "f"}}]})"), 1);
    EXPECT_NE(out.find("step 3: time.frameCount: expected "), std::string::npos) << out;
    EXPECT_NE(out.find(" (remembered as f), actual "), std::string::npos) << out;
    // Two failures from one bad path: the remember step itself, and the check that has no value to
    // compare with.
    EXPECT_EQ(run(R"({"steps": [{"remember": "Nobody.position", "as": "p"},
                                {"expect": "Thing.position", "equals": {"remembered": "p"}}]})"), 2);
    EXPECT_NE(out.find("step 1: Nobody.position: cannot be remembered: no object Nobody"), std::string::npos) << out;
}

// What the texts checks read: the interface texts that draw, the world texts a camera sees, the
// overlay line and the toasts asked for; hidden, transparent, off-screen and unseen ones are not
// on screen. Each text in the other language is one failed line naming where it is.
TEST_F(ScenarioFixture, TheTextsChecksReadWhatTheScreenShows) {
    Object& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    // With both anchors at the canvas corner, the position passed in counts from that corner, so
    // the numbers below can be read as places on screen. Returning the Text lets a caller make one
    // label transparent or disabled in the same line.
    auto label = [&](const char* name, const char* text, vec2 at) -> Text& {
        Object& o = world.createObject(name, &canvas);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = {300, 60};
        auto& t = o.addComponent<Text>();
        t.text = text;
        return t;
    };
    label("Start", "Start", {200, 200});
    label("Go", "开始", {200, 300});
    label("Count", "30", {200, 400});
    label("Clear", "透明", {200, 500}).color.a = 0;
    // 900 to the left with a width of 300 keeps the whole rectangle off the screen, wherever its
    // pivot lies.
    label("Away", "屏外", {-900, 200});
    label("Off", "关闭", {600, 200}).setEnabled(false);
    Object& cam = world.createObject("Cam");
    cam.addComponent<Camera>();
    Object& ahead = world.createObject("Ahead");
    ahead.transform().setPosition({0, 0, 10});
    ahead.addComponent<TextMesh>().text = "刹车";
    Object& behind = world.createObject("Behind");
    behind.transform().setPosition({0, 0, -10});
    behind.addComponent<TextMesh>().text = "后面";
    world.graphics().showOverlay("Saved", 5);
    // A toast belongs to the host and not to the picture: screen.texts leaves it out, while
    // expectTexts includes it under the name toast.
    world.host().callStatic("com.lanesplitter.Host", "androidToast", "成功获得奖励");

    // Fixes the order as well as the content: interface labels as they were created, then world
    // text, then the overlay line.
    EXPECT_EQ(run(R"({"steps": [ {"frames": 1},
        {"expect": "screen.texts", "equals": ["Start", "开始", "30", "刹车", "Saved"]} ]})"), 0) << out;

    // Failures are counted per text, not per step, so this single step gives 3. "30" holds no
    // Chinese and so passes here, and the zh check below does not report it either.
    EXPECT_EQ(run(R"({"steps": [ {"expectTexts": "en"} ]})"), 3);
    EXPECT_EQ(out, "step 1: drawn text at Canvas/Go: expected no Chinese, actual \"开始\"\n"
                   "step 1: drawn text at Ahead: expected no Chinese, actual \"刹车\"\n"
                   "step 1: drawn text at toast: expected no Chinese, actual \"成功获得奖励\"\n"
                   "0 passed, 3 failed\n");
    // A toast is looked at once: the next check of the same run starts after it.
    EXPECT_EQ(run(R"({"steps": [ {"expectTexts": "en", "except": ["开始", "刹车"]},
                                 {"expectTexts": "en", "except": ["开始", "刹车"]} ]})"), 1) << out;
    EXPECT_EQ(run(R"({"steps": [ {"expectTexts": "zh"} ]})"), 2);
    EXPECT_NE(out.find("drawn text at Canvas/Start: expected Chinese, actual \"Start\""), std::string::npos) << out;
    EXPECT_NE(out.find("drawn text at overlay: expected Chinese, actual \"Saved\""), std::string::npos) << out;
    EXPECT_EQ(run(R"({"steps": [ {"expectTexts": "zh", "except": ["Start", "Saved"]} ]})"), 0) << out;
}

TEST(ScenarioPlacing, APrefabIsPlacedAheadOfAnObjectAndAScenePlaysAgain) {
    World world;
    world.setHost(std::make_unique<ScriptedHost>());
    std::vector<SceneProblem> problems;
    // Reads the real build list and scene 0 from the game's content, so this test needs those
    // assets where the others build their scene in code.
    ASSERT_TRUE(world.scenes().loadBuildList(problems));
    ASSERT_TRUE(world.scenes().loadNow(0, problems));
    world.frame(kDt);
    Object& rider = world.createObject("Rider");
    rider.transform().setPosition({-6, 1, 120});
    Scenario s;
    std::string error;
    // With "from", "at" is an offset: (-6, 1, 120) plus (0, 4, 60) gives (-6, 5, 180). Without it,
    // "at" is a world position, and without "name" the object keeps the prefab's own name.
    // reloadScene takes one frame and drops what was spawned, while remembered values survive it.
    // A failed spawn does not end the run, so step 14 still reports.
    ASSERT_TRUE(s.parse(R"({"steps": [
        {"spawn": "prefabs/pickups/magnet.json", "from": "Rider", "at": [0, 4, 60], "name": "Placed magnet"},
        {"expect": "Placed magnet.position", "equals": [-6, 5, 180]},
        {"spawn": "prefabs/pickups/magnet.json", "at": [3, 5, 7]},
        {"expect": "MagnetPickup.position", "equals": [3, 5, 7]},
        {"remember": "scene.name", "as": "scene"},
        {"remember": "time.frameCount", "as": "frame"},
        {"reloadScene": true},
        {"expect": "scene.name", "equals": {"remembered": "scene"}},
        {"expect": "count:name=Placed magnet", "equals": 0},
        {"expect": "time.frameCount", "equals": {"remembered": "frame", "plus": 1}},
        {"loadScene": 1},
        {"expect": "scene.index", "equals": 1},
        {"spawn": "prefabs/pickups/nothing.json"},
        {"spawn": "prefabs/pickups/magnet.json", "from": "Nobody"}
      ]})", "placing.json", error)) << error;
    ASSERT_TRUE(s.prepare(world, error)) << error;
    std::ostringstream o;
    EXPECT_EQ(s.run(world, kDt, [&] { world.frame(kDt); }, o), 2) << o.str();
    EXPECT_NE(o.str().find("step 13: spawn: no prefab prefabs/pickups/nothing.json"), std::string::npos) << o.str();
    EXPECT_NE(o.str().find("step 14: spawn: no object Nobody to place prefabs/pickups/magnet.json from"), std::string::npos) << o.str();
    EXPECT_NE(o.str().find("6 passed, 2 failed"), std::string::npos) << o.str();
}

TEST_F(ScenarioFixture, AFailedCheckPrintsOneLineWithStepPathExpectedAndActual) {
    // Each entry runs as step 2, after one frame. The until case gives up after 0.1 s, about 6
    // frames, and adds that limit to its line.
    const FailCase cases[] = {
        {R"({"expect": "Thing:Probe.hits", "equals": 5})", "step 2: Thing:Probe.hits: expected 5, actual 0"},
        {R"({"expect": "Thing:Probe.speed", "atLeast": 3})", "step 2: Thing:Probe.speed: expected atLeast 3, actual 2.5"},
        {R"({"expect": "Thing:Probe.label", "contains": "zz"})", "step 2: Thing:Probe.label: expected contains zz, actual idle"},
        {R"({"expect": "Nobody:Probe.hits", "equals": 1})", "step 2: Nobody:Probe.hits: expected 1, actual no object Nobody"},
        {R"({"expect": "Thing:Probe.nothing", "equals": 1})",
         "step 2: Thing:Probe.nothing: expected 1, actual Probe has no field \"nothing\""},
        {R"({"until": {"expect": "Thing:Probe.hits", "equals": 1}, "within": 0.1})",
         "step 2: Thing:Probe.hits: expected 1, actual 0 (not within 0.1 s)"},
        {R"({"expectHostCalls": ["showInsert"]})", "step 2: host calls: expected [\"showInsert\"], actual []"},
        {R"({"expectLog": "never said"})", "step 2: log: expected a line containing \"never said\", actual none"},
        {R"({"call": "Thing:Probe.Vanish"})", "step 2: Probe has no operation \"Vanish\""},
        {R"({"set": "Thing:Probe.hits", "value": "many"})", "step 2: Thing:Probe.hits cannot take many"},
    };
    for (const FailCase& c : cases) {
        // A new world for each entry keeps log lines, host calls and field values of one case from
        // reaching the next.
        World w;
        w.setHost(std::make_unique<ScriptedHost>());
        w.createObject("Thing").addComponent<Probe>();
        Scenario s;
        std::string error;
        ASSERT_TRUE(s.parse(std::string(R"({"steps": [{"frames": 1}, )") + c.step + "]}", "f.json", error)) << error;
        ASSERT_TRUE(s.prepare(w, error));
        std::ostringstream o;
        EXPECT_EQ(s.run(w, kDt, [&] { w.frame(kDt); }, o), 1) << c.step;
        // Compares the whole output, so a second line or a missing newline fails too. The leading
        // frames step succeeds but is not a check, hence 0 passed.
        EXPECT_EQ(o.str(), std::string(c.line) + "\n0 passed, 1 failed\n") << c.step;
    }
}

TEST(ScenarioParse, MalformedScriptsAreRefusedWithTheStepNamed) {
    // The messages are matched as fragments. Two numbers test narrowing: 4294967298 is 2^32 + 2
    // and would become the valid index 2 in 32 bits, and 4294967299 would become divisor 3. A
    // remainder must be below its divisor, so [3, 3] is refused, and a value must be remembered by
    // an earlier step, not a later one.
    const std::pair<const char*, const char*> cases[] = {
        {"[1, 2]", "fixture.json: a scenario is one JSON object"},
        {R"({"scene": 1, "stepz": []})", "unknown key \"stepz\""},
        {R"({"scene": true})", "\"scene\" is a build index"},
        {R"({"frameTime": 0})", "\"frameTime\""},
        {R"({"screen": [1280]})", "\"screen\" is [width, height] in pixels, each from 64 to 8192"},
        {R"({"screen": [1280, 9000]})", "\"screen\" is [width, height]"},
        {R"({"screen": [960.5, 720]})", "\"screen\" is [width, height]"},
        {R"({"store": {"coins": "lots"}})", "store \"coins\" must be an integer"},
        {R"({"steps": [{"frames": 1}, {"jump": 3}]})", "step 2: unknown key \"jump\""},
        {R"({"steps": [{"frames": 1, "seconds": 2}]})", "step 1: needs exactly one verb"},
        {R"({"steps": [{"frames": -1}]})", "step 1: malformed \"frames\""},
        {R"({"steps": [{"expect": "a.b"}]})", "step 1: malformed \"expect\""},
        {R"({"steps": [{"until": {"expect": "a.b", "equals": 1}}]})", "step 1: malformed \"until\""},
        {R"({"steps": [{"until": {"frames": 3}, "within": 1}]})", "step 1: \"until\" holds one check"},
        {R"({"steps": [{"call": "NoDot"}]})", "step 1: malformed \"call\""},
        {R"({"steps": [{"tilt": [1, 2]}]})", "step 1: malformed \"tilt\""},
        {R"({"steps": [{"keyDown": "Spacebar"}]})", "step 1: unknown key \"Spacebar\""},
        {R"({"steps": [{"keyUp": "F13"}]})", "step 1: unknown key \"F13\""},
        {R"({"scene": 4294967298})", "\"scene\" is a build index from 0 to 9999"},
        {R"({"scene": -1})", "\"scene\" is a build index"},
        {R"({"steps": [{"loadScene": 10000}]})", "step 1: malformed \"loadScene\""},
        {R"({"steps": [{"loadScene": 2.5}]})", "step 1: malformed \"loadScene\""},
        {R"({"steps": [{"reloadScene": false}]})", "step 1: malformed \"reloadScene\""},
        {R"({"steps": [{"expectTexts": "fr"}]})", "step 1: malformed \"expectTexts\""},
        {R"({"steps": [{"expectTexts": "en", "except": "开始"}]})", "step 1: malformed \"expectTexts\""},
        {R"({"steps": [{"spawn": "prefabs/x.json", "at": [0, 1]}]})", "step 1: malformed \"spawn\""},
        {R"({"steps": [{"spawn": "prefabs/x.json", "at": [0, 1, 1e7]}]})", "step 1: malformed \"spawn\""},
        {R"({"steps": [{"remember": "time.frameCount"}]})", "step 1: malformed \"remember\""},
        {R"({"steps": [{"expect": "a", "equals": {"remembered": "x"}}]})", "which no earlier step remembers"},
        {R"({"steps": [{"expect": "a", "equals": {"remembered": "x"}}, {"remember": "b", "as": "x"}]})", "which no earlier step remembers"},
        {R"({"steps": [{"remember": "b", "as": "x"}, {"expect": "a", "equals": {"remembered": "x", "plus": "1"}}]})", "\"plus\" is a number"},
        {R"({"steps": [{"remember": "b", "as": "x"}, {"expect": "a", "oneOf": {"remembered": "x"}}]})", "\"oneOf\" is a list"},
        {R"({"steps": [{"expect": "a", "modulo": [0, 0]}]})", "\"modulo\" is [divisor, remainder]"},
        {R"({"steps": [{"expect": "a", "modulo": [3, 3]}]})", "\"modulo\" is [divisor, remainder]"},
        {R"({"steps": [{"expect": "a", "modulo": [4294967299, 1]}]})", "\"modulo\" is [divisor, remainder]"},
        {R"({"steps": [{"until": {"expect": "a", "oneOf": []}, "within": 1}]})", "\"oneOf\" is a list"},
        {"{ not json", "fixture.json: "},
    };
    for (auto [text, message] : cases) {
        Scenario s;
        std::string error;
        EXPECT_FALSE(s.parse(text, "fixture.json", error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
}

// A script with a well-formed but unknown static name parses, because names are looked up only in
// prepare, which has the world. Callers must check both results before run.
TEST(ScenarioParse, StaticsThatDoNotExistStopTheRunBeforeItStarts) {
    World world;
    Scenario s;
    std::string error;
    ASSERT_TRUE(s.parse(R"({"statics": {"Nobody::field": 1}})", "f.json", error));
    EXPECT_FALSE(s.prepare(world, error));
    EXPECT_EQ(error, "f.json: statics: no static field Nobody::field");
}

TEST(Paths, DumpValuesBecomeJson) {
    // Whole numbers stay whole while vector components are written as floats, and a null object
    // pointer becomes JSON null just as an empty value does.
    EXPECT_EQ(valueToJson(Value(3)).dump(), "3");
    EXPECT_EQ(valueToJson(Value(true)).dump(), "true");
    EXPECT_EQ(valueToJson(Value("x")).dump(), "\"x\"");
    EXPECT_EQ(valueToJson(Value(vec3(1, 2, 3))).dump(), "[1.0,2.0,3.0]");
    EXPECT_EQ(valueToJson(Value()).dump(), "null");
    EXPECT_EQ(valueToJson(Value(static_cast<Object*>(nullptr))).dump(), "null");
    // Going back, the kind is chosen from the content: two numbers become a Vec2, but a string
    // among them makes the same length a List.
    EXPECT_EQ(jsonToValue(nlohmann::json::parse("[1, 2]")).kind, Value::Kind::Vec2);
    EXPECT_EQ(jsonToValue(nlohmann::json::parse("[1, \"a\"]")).kind, Value::Kind::List);
}

}  // namespace ls::scenario_test
