// Scene files, prefabs, copies and scene loading, through a headless world whose assets folder is
// tests/scene/data.
#include "scene/Probe.h"

#include "platform/Assets.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

using namespace ls;
using scenetest::Probe;
using scenetest::ProbeMode;
using scenetest::TestAsset;

namespace {

// Loads scene and prefab files into a headless world and checks what comes out: exact problem
// messages, field values, references between objects, the order of waking, and the change from one
// scene to the next. The fixture gives each test a new world and registers a small asset kind in
// it. Probe components in the data record their lifecycle calls in one static list, which tests
// clear just before the step they study and then search by position. Loads happen at once when no
// frame is running, and at a frame's end when asked for inside one.
WorldOptions dataOptions() {
    WorldOptions o;
    o.assetsRoot = LS_SCENE_DATA;
    return o;
}

// Turning problems into text lets one comparison cover the file, line, wording and place together,
// and also the number and order of problems.
std::vector<std::string> messages(const std::vector<SceneProblem>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(p.toString());
    return out;
}

// A file that cannot be opened leaves the stream in its failed state, which the result reports.
// Binary mode keeps the bytes as stored, so line ends are not converted before the text is damaged
// or parsed.
bool readText(const std::string& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return bool(in);
}

// An event that never happened gives events.size(). So "less than size" means it was recorded and
// "equal to size" means it was not. In an order check a missing event counts as later than any
// recorded one, so the second event may need its own check.
size_t indexOf(const std::vector<std::string>& events, const std::string& e) {
    return size_t(std::find(events.begin(), events.end(), e) - events.begin());
}

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so 0.9999 allows a
// difference of about 1.6 degrees.
bool near(quat a, quat b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

class SceneTest : public ::testing::Test {
protected:
    SceneTest() : world(dataOptions()) {
        // This stops printing but not recording: several tests below still search the log with
        // contains().
        world.log().setPrintLevel(LogLevel::Off);
        // Assets named in a scene file come through here. Returning null for an unknown name is
        // what leads to the problem "missing testasset "nothing"" in the broken files.
        world.assets().registerLoader("testasset", [](const std::string& name) -> std::shared_ptr<Asset> {
            if (name != "road" && name != "sky") return nullptr;
            auto a = std::make_shared<TestAsset>();
            a->body = name;
            return a;
        });
        // Definitions written inside the scene file come here as raw JSON text. The error text set
        // before returning null ends up at the tail of the reported problem, as in "bad testasset
        // definition for Probe.asset: it says bad".
        world.assets().registerBuilder("testasset", [](const std::string& json, std::string& error) -> std::shared_ptr<Asset> {
            if (json.find("bad") != std::string::npos) {
                error = "it says bad";
                return nullptr;
            }
            auto a = std::make_shared<TestAsset>();
            // The body keeps the JSON unparsed, so a test can see that the definition was passed
            // on exactly as written.
            a->body = json;
            return a;
        });
        // The record is static and outlives each world, so calls noted by an earlier test in the
        // same process would otherwise show up here.
        Probe::events().clear();
    }

    // Null means either that no object has this path or that the object has no Probe. Callers that
    // expect one use the result directly.
    Probe* probe(const std::string& path) {
        Object* o = world.findPath(path);
        return o ? o->getComponent<Probe>() : nullptr;
    }

    // A failed ASSERT returns from this helper alone, and the calling test runs on with whatever
    // scene was there before. The problems are printed so that the cause shows in the failure
    // text.
    void loadIndex(int index) {
        std::vector<SceneProblem> problems;
        ASSERT_TRUE(world.scenes().loadNow(index, problems)) << ::testing::PrintToString(messages(problems));
    }

    World world;
};

// --- problems --------------------------------------------------------------------------------------

TEST_F(SceneTest, BrokenFilesReportEveryProblemExactlyAndBuildNothing) {
    struct Case {
        const char* file;
        // The order matters, because the whole list is compared: problems are expected in the
        // order of the file's lines, and a prefab's own problem comes before a later one in the
        // scene that uses it.
        std::vector<std::string> expected;
    };
    // Each message reads as file, line, text and place. The place follows object names, then
    // component and item positions counted from 0, so "C.components[0].list[1]" is the second item
    // of a list on C's first component.
    const Case cases[] = {
        {"broken/unknown_component.json",
         {"broken/unknown_component.json:4: unknown component type \"Wibble\" (at Thing.components[0])"}},
        {"broken/unknown_field.json",
         {"broken/unknown_field.json:5: unknown field \"sise\" on BoxCollider (at Box.components[0].sise)"}},
        {"broken/wrong_type.json",
         {"broken/wrong_type.json:5: wrong type for BoxCollider.size: expected a 3-vector [x, y, z], not a text "
          "(at Box.components[0].size)"}},
        {"broken/unresolved_reference.json",
         {"broken/unresolved_reference.json:6: unresolved reference \"Hud/Coins\" (at Bike.components[0].target)"}},
        {"broken/missing_component.json",
         {"broken/missing_component.json:5: unresolved reference \"Empty\": no Probe on that object "
          "(at Bike.components[0].buddy)"}},
        {"broken/missing_prefab.json",
         {"broken/missing_prefab.json:2: missing prefab \"prefabs/nowhere.json\" (at Ghost)"}},
        {"broken/bad_json.json", {"broken/bad_json.json:3: bad JSON at column 3: expected ',' or ']'"}},
        {"broken/bad_enum.json",
         {"broken/bad_enum.json:2: unknown value \"Sleeping\" for Probe.mode: expected one of Idle, Chasing, "
          "Fleeing or a number (at A.components[0].mode)"}},
        {"broken/missing_asset.json",
         {"broken/missing_asset.json:2: missing testasset \"nothing\" (at A.components[0].asset)"}},
        {"broken/unknown_layer.json", {"broken/unknown_layer.json:2: unknown layer \"Nowhere\" (at A.layer)"}},
        {"broken/bad_override.json",
         {"broken/bad_override.json:3: unknown field \"sise\" on BoxCollider (at C.overrides[Body:BoxCollider.sise])"}},
        // A prefab's own problems are told in the prefab's file, once however often it is used.
        {"broken/uses_loop.json", {"prefabs/loop.json:3: prefab \"prefabs/loop.json\" uses itself (at Loop/Again)"}},
        {"broken/uses_broken_prefab.json",
         {"prefabs/broken_coin.json:2: unknown field \"colour\" on Probe (at BrokenCoin.components[0].colour)"}},
        {"broken/template_to_broken_prefab.json",
         {"prefabs/broken_coin.json:2: unknown field \"colour\" on Probe (at BrokenCoin.components[0].colour)",
          "broken/template_to_broken_prefab.json:3: missing prefab \"prefabs/missing.json\" (at Spawner2.components[0].spawn)"}},
        {"broken/bad_items.json",
         {"broken/bad_items.json:2: wrong type for Probe.numbers: expected an integer, not a text "
          "(at A.components[0].numbers[1])",
          "broken/bad_items.json:3: bad testasset definition for Probe.asset: it says bad (at B.components[0].asset)",
          "broken/bad_items.json:4: unresolved reference \"Nobody\" (at C.components[0].list[1])"}},
        {"broken/many.json",
         {"broken/many.json:2: unknown component type \"Nope\" (at A.components[0])",
          "broken/many.json:3: wrong type for BoxCollider.size: expected a 3-vector [x, y, z], not an array of 2 "
          "items (at B.components[0].size)",
          "broken/many.json:4: unresolved reference \"Z\" (at C.components[0].target)"}},
        {"broken/not_there.json", {"broken/not_there.json:0: missing scene file"}},
        // A prefab's path from the scene root is told at the prefab's line, naming the scene that lacks it.
        {"broken/wired_elsewhere.json",
         {"prefabs/wired.json:2: unresolved reference \"/Hud/Coins\" in broken/wired_elsewhere.json "
          "(at Wired.components[0].target)",
          "prefabs/wired.json:2: unresolved reference \"/Keeper\": no Probe on that object in "
          "broken/wired_elsewhere.json (at Wired.components[0].buddy)",
          "prefabs/wired.json:3: unresolved reference \"/Hud\" in broken/wired_elsewhere.json "
          "(at Wired.components[0].list[0])",
          "prefabs/wired.json:3: unresolved reference \"/Hud/Coins\" in broken/wired_elsewhere.json "
          "(at Wired.components[0].list[2])"}},
        // Values the field's C++ type cannot hold are refused, not converted with an overflow.
        {"broken/int_field_huge.json",
         {"broken/int_field_huge.json:1: out of range for TotalCoins.totalCoins: 10000000000 (expected an integer from -2147483648 to 2147483647) "
          "(at W.components[0].totalCoins)"}},
        {"broken/numbers_out_of_range.json",
         {"broken/numbers_out_of_range.json:2: out of range for Probe.count: 2147483648 (expected an integer from -2147483648 to 2147483647) (at A.components[0].count)",
          "broken/numbers_out_of_range.json:3: out of range for Probe.count: -2147483649 (expected an integer from -2147483648 to 2147483647) (at B.components[0].count)",
          "broken/numbers_out_of_range.json:4: out of range for Probe.count: 1e10 (expected an integer from -2147483648 to 2147483647) (at C.components[0].count)",
          "broken/numbers_out_of_range.json:5: out of range for Probe.numbers: 3e9 (expected an integer from -2147483648 to 2147483647) (at D.components[0].numbers[1])",
          "broken/numbers_out_of_range.json:6: out of range for Probe.speed: 1e39 (expected a number from -3.4028234663852886e+38 to 3.4028234663852886e+38) (at E.components[0].speed)",
          "broken/numbers_out_of_range.json:7: out of range for Probe.offset: [0, 1e39, 0] (expected numbers from -3.4028234663852886e+38 to 3.4028234663852886e+38) (at F.components[0].offset)",
          "broken/numbers_out_of_range.json:8: out of range for Probe.mode: 5e9 (expected a number from -2147483648 to 2147483647) "
          "(at G.components[0].mode)",
          "broken/numbers_out_of_range.json:9: out of range for transform.position: [1e300, 0, 0] (expected numbers from -3.4028234663852886e+38 to 3.4028234663852886e+38) (at H.transform.position)"}},
        // Inline texture members of the wrong type or range name the place like any other problem.
        {"broken/inline_texture_wrong_type.json",
         {"broken/inline_texture_wrong_type.json:1: bad material definition for MeshRenderer.material: \"width\" must be a whole number "
          "(at B.components[0].material)"}},
        {"broken/inline_texture_members.json",
         {"broken/inline_texture_members.json:2: bad material definition for MeshRenderer.material: \"width\" must be a whole number (at W.components[0].material)",
          "broken/inline_texture_members.json:3: bad material definition for MeshRenderer.material: \"repeat\" must be true or false (at R.components[0].material)",
          "broken/inline_texture_members.json:4: bad material definition for MeshRenderer.material: \"kind\" must be a text (stripes, checker, gradient, noise, solid, badge) "
          "(at K.components[0].material)",
          "broken/inline_texture_members.json:5: bad material definition for MeshRenderer.material: texture size must be 1..4096 pixels (at H.components[0].material)",
          "broken/inline_texture_members.json:6: bad material definition for MeshRenderer.material: \"seed\" must be -2147483648..2147483647 (at S.components[0].material)",
          "broken/inline_texture_members.json:7: bad material definition for MeshRenderer.material: \"color\" must be a colour (at C.components[0].material)"}},
    };
    // One world serves all the cases, so an object left by one failed load would be counted in the
    // next. Two cases use prefabs/broken_coin.json and both expect its problem, so a broken prefab
    // must be reported again on a later load and not just the first time.
    for (const auto& c : cases) {
        std::vector<SceneProblem> problems;
        EXPECT_FALSE(world.scenes().loadFile(c.file, problems)) << c.file;
        EXPECT_EQ(messages(problems), c.expected) << c.file;
        EXPECT_EQ(world.objectCount(), 0u) << c.file;
    }
}

TEST_F(SceneTest, BadJsonNamesLineAndColumn) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Columns count from 1. In the third text the t of "tru" is the 26th character. The last text
    // has 15 characters, so its end is reported at column 16, just past them.
    const Case cases[] = {
        {"{\n\"objects\": [\n{\"name\": \"A\n}]}", "t.json:3: bad JSON at column 12: unfinished text (missing closing quote)"},
        {"{ \"objects\": [] } x", "t.json:1: bad JSON at column 19: unexpected text after the end of the document"},
        {"{ \"objects\": [ { \"name\": tru } ] }", "t.json:1: bad JSON at column 26: unexpected character 't', expected a value"},
        {"{ \"objects\": [ ", "t.json:1: bad JSON at column 16: unexpected end of the file, expected a value"},
    };
    for (const auto& c : cases) {
        std::vector<SceneProblem> problems;
        // The text is handed over directly, so "t.json" serves as the name shown in the messages
        // and no such file needs to exist.
        EXPECT_FALSE(world.scenes().loadText(c.text, "t.json", problems));
        EXPECT_EQ(messages(problems), std::vector<std::string>{c.expected}) << c.text;
    }
}

// Damaged files (seeded random edits of good ones) either load or say where they are wrong.
TEST_F(SceneTest, DamagedFilesLoadOrNameTheirProblems) {
    std::string texts[2];
    ASSERT_TRUE(readText(std::string(LS_SCENE_DATA) + "/scenes/values.json", texts[0]));
    ASSERT_TRUE(readText(std::string(LS_SCENE_DATA) + "/scenes/first.json", texts[1]));
    // A fixed seed makes the generator give the same sequence on each run, so a failing text can
    // be produced again.
    std::mt19937 rng(12345);
    // These are characters that JSON gives a meaning to, plus letters of its keywords, so edits
    // tend to hit structure, numbers and words. The "sizeof junk - 1" below leaves out the closing
    // zero byte.
    const char junk[] = "{}[]\",:./0123456789-e \ntruefalsenull#";
    for (int k = 0; k < 400; ++k) {
        std::string t = texts[k % 2];
        // One to three characters are overwritten in place, so the length never changes. An edit
        // may pick a character equal to the old one, or fall inside a name, which is why a
        // successful load is also a valid outcome.
        for (int e = 1 + int(rng() % 3); e > 0; --e) t[rng() % t.size()] = junk[rng() % (sizeof junk - 1)];
        std::vector<SceneProblem> problems;
        const size_t before = world.objectCount();  // persistent objects stay from earlier loads
        if (world.scenes().loadText(t, "d.json", problems)) {
            EXPECT_TRUE(problems.empty());
            // A load that worked leaves its scene behind. Destroying it and freeing it at once
            // keeps ordinary objects from piling up over 400 rounds; persistent ones may stay, so
            // the next round counts from a new "before".
            world.destroyScene();
            world.freeDestroyedNow();
            continue;
        }
        // A refusal without a reason would leave a user with nothing to go on. This check ends the
        // test, and the damaged text is printed so it can be replayed.
        ASSERT_FALSE(problems.empty()) << t;
        for (const auto& p : problems) EXPECT_GE(p.line, 1) << p.toString();
        EXPECT_EQ(world.objectCount(), before);
    }
}

TEST_F(SceneTest, ABrokenSceneIsNotStartedAndTheCurrentOneStays) {
    loadIndex(0);
    // The first scene's own wake calls are dropped, so an empty record further down proves that
    // the failed load woke and destroyed nothing.
    Probe::events().clear();
    std::vector<SceneProblem> problems;
    // Index 3 is the listed scene "broken". Its file has to be checked in full before the running
    // scene is touched, or Guard would already be gone when the unknown field is found.
    EXPECT_FALSE(world.scenes().loadNow(3, problems));
    EXPECT_EQ(messages(problems), std::vector<std::string>{"broken/unknown_field.json:5: unknown field \"sise\" on "
                                                           "BoxCollider (at Box.components[0].sise)"});
    EXPECT_EQ(world.scenes().currentIndex(), 0);
    EXPECT_NE(world.findPath("World/Guard"), nullptr);
    EXPECT_TRUE(Probe::events().empty());

    // Asked for through the frame, the problems go to the log and the scene stays too.
    world.scenes().loadScene("broken");
    world.frame(1.0f / 60);
    EXPECT_EQ(world.scenes().currentName(), "first");
    EXPECT_TRUE(world.log().contains("unknown field \"sise\" on BoxCollider"));
    // A name that is not in the build list is reported at the call itself: the log is searched
    // without running another frame.
    world.scenes().loadScene("nowhere");
    EXPECT_TRUE(world.log().contains("no scene named \"nowhere\""));
    EXPECT_EQ(world.scenes().currentName(), "first");
}

TEST_F(SceneTest, ValidateAllChecksEveryListedSceneAndBuildsNothing) {
    std::vector<SceneProblem> problems;
    // The scene file that is missing is reported at its line in build.json, since there is no line
    // of its own to name. Scenes that are listed and correct add nothing, so these two problems
    // are the complete answer.
    EXPECT_FALSE(world.scenes().validateAll(problems));
    EXPECT_EQ(messages(problems),
              (std::vector<std::string>{
                  "broken/unknown_field.json:5: unknown field \"sise\" on BoxCollider (at Box.components[0].sise)",
                  "scenes/build.json:6: missing scene file \"scenes/gone.json\" (at gone)"}));
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_TRUE(Probe::events().empty());
}

// --- reading values ----------------------------------------------------------------------------------

TEST_F(SceneTest, FieldValuesAreReadByTheirRegisteredType) {
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(world.scenes().loadFile("scenes/values.json", problems)) << ::testing::PrintToString(messages(problems));
    Object* a = world.findPath("A");
    Object* b = world.findPath("B");
    // The pointers are used without further checks from here on, so the test has to end if either
    // object is missing.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 3);
    EXPECT_EQ(a->transform().localPosition(), vec3(1, 2, 3));
    EXPECT_EQ(a->transform().localScale(), vec3(1, 2, 1));
    EXPECT_TRUE(near(a->transform().localRotation(), eulerToQuat(vec3(0, 90, 0))));

    Probe& pa = *a->getComponent<Probe>();
    EXPECT_EQ(pa.count, 3);
    EXPECT_FLOAT_EQ(pa.speed, 2.5f);
    EXPECT_TRUE(pa.flag);
    EXPECT_EQ(pa.label, "hi");
    EXPECT_EQ(pa.offset, vec3(1, 2, 3));
    EXPECT_EQ(pa.size2, vec2(4, 5));
    EXPECT_EQ(pa.v4, vec4(1, 2, 3, 4));
    EXPECT_TRUE(near(pa.turn, eulerToQuat(vec3(0, 90, 0))));
    EXPECT_FLOAT_EQ(pa.tint.r, 1);
    // 128/255 is about 0.50196. The tolerance of 1e-6 keeps it apart from a plain 0.5, which is
    // the green of B's colour below.
    EXPECT_NEAR(pa.tint.g, 128.0f / 255, 1e-6);
    EXPECT_FLOAT_EQ(pa.tint.b, 0);
    EXPECT_FLOAT_EQ(pa.tint.a, 1);
    EXPECT_EQ(pa.mode, ProbeMode::Chasing);
    // The list keeps a separate kind for each item: a whole number, a text and a truth value stand
    // side by side without being converted to one type.
    ASSERT_EQ(pa.arg.kind, Value::Kind::List);
    ASSERT_EQ(pa.arg.list.size(), 3u);
    EXPECT_EQ(pa.arg.list[0].kind, Value::Kind::Int);
    EXPECT_EQ(pa.arg.list[1].s, "two");
    EXPECT_EQ(pa.arg.list[2].kind, Value::Kind::Bool);
    EXPECT_EQ(pa.numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(pa.asset);
    EXPECT_EQ(pa.asset->body, "road");
    // A template can point at an object of the scene, held weakly, or at a prefab, as B's does
    // below. Here the object is B itself, which comes from the same file.
    EXPECT_EQ(pa.spawn.object.lock().get(), b);
    ASSERT_EQ(pa.list.size(), 3u);
    EXPECT_EQ(pa.list[0].get(), b);
    // An empty reference keeps its place in the list, so the third item stays at position 2.
    EXPECT_FALSE(pa.list[1]);
    EXPECT_EQ(pa.list[2].get(), a);
    EXPECT_FALSE(pa.enabled());
    // A disabled component on an active object wakes but is not enabled.
    EXPECT_EQ(indexOf(Probe::events(), "enable:A"), Probe::events().size());
    // Together with the check above, this shows that A's awake was recorded while its enable was
    // not.
    EXPECT_LT(indexOf(Probe::events(), "awake:A"), Probe::events().size());

    Probe& pb = *b->getComponent<Probe>();
    EXPECT_EQ(pb.tint, (Color{0, 0.5f, 1, 1}));
    EXPECT_EQ(pb.mode, ProbeMode::Fleeing);
    ASSERT_TRUE(pb.asset);
    EXPECT_EQ(pb.asset->body, "{ \"body\": 1 }");  // an inline definition, handed on as written
    ASSERT_TRUE(pb.spawn.prefab);
    EXPECT_EQ(pb.spawn.name, "prefabs/coin.json");
    // A number with a fraction becomes a Float value, while the whole number in A's list stayed an
    // Int.
    EXPECT_EQ(pb.arg.kind, Value::Kind::Float);
    EXPECT_DOUBLE_EQ(pb.arg.f, 4.5);
    EXPECT_TRUE(near(pb.turn, quat(1, 0, 0, 0)));
}

TEST_F(SceneTest, TextsKeepUnicodeEscapes) {
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(world.scenes().loadText(R"({ "objects": [ { "name": "caf\u00e9 \ud83d\ude00 \"q\"" } ] })", "u.json", problems));
    ASSERT_EQ(world.roots().size(), 1u);
    // That single character takes four bytes in UTF-8, and the accented letter takes two. Encoding
    // each half of the pair by itself would give six bytes and invalid text.
    EXPECT_EQ(world.roots()[0]->name(), "caf\xc3\xa9 \xf0\x9f\x98\x80 \"q\"");
}

TEST_F(SceneTest, SceneLayersReachThePhysicsWorld) {
    loadIndex(0);
    EXPECT_EQ(world.physics().layerByName("Road"), 8);
    // Layer 8 ignores layer 0 but still collides with itself, so the scene's setting must reach
    // the single pair and not switch the whole layer off.
    EXPECT_FALSE(world.physics().layersCollide(8, 0));
    EXPECT_TRUE(world.physics().layersCollide(8, 8));
}

// --- prefabs and building ------------------------------------------------------------------------------

TEST_F(SceneTest, PrefabUsesTakeTheirOwnNameTransformAndOverrides) {
    loadIndex(0);
    Object* coin1 = world.findPath("Coin 1");
    Object* coin2 = world.findPath("Coin 2");
    // Both objects are uses of one prefab. The checks on Coin 1 look at its overrides and those on
    // Coin 2 at untouched values, so an override written into the shared prefab would show up in
    // the second half.
    ASSERT_TRUE(coin1 && coin2);
    EXPECT_EQ(coin1->transform().localPosition(), vec3(0, 0, 40));
    EXPECT_EQ(coin1->tag(), "Coin");
    Object* body1 = coin1->findChild("Body");
    Object* shine1 = coin1->findChild("Body/Shine");
    ASSERT_TRUE(body1 && shine1);
    EXPECT_EQ(body1->transform().localScale(), vec3(2, 2, 2));
    auto* box = body1->getComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->size, vec3(1, 1, 2));
    EXPECT_TRUE(box->isTrigger);

    Probe& root1 = *coin1->getComponent<Probe>();
    EXPECT_EQ(root1.count, 7);                 // overridden
    EXPECT_EQ(root1.target.get(), body1);      // the prefab's own reference, into this use
    EXPECT_EQ(root1.buddy.get(), body1->getComponent<Probe>());
    ASSERT_EQ(root1.list.size(), 3u);
    EXPECT_EQ(root1.list[0].get(), coin1);
    EXPECT_EQ(root1.list[1].get(), shine1);
    // This item was already tested as an empty reference and not as a missing one: the list still
    // has three entries.
    EXPECT_FALSE(root1.list[2]);
    Probe& bodyProbe1 = *body1->getComponent<Probe>();
    EXPECT_EQ(bodyProbe1.label, "shiny");
    EXPECT_EQ(bodyProbe1.target.get(), coin1);
    EXPECT_EQ(bodyProbe1.follow.object(), world.findPath("World/Spawn"));  // override paths are the scene's

    // The second use keeps the prefab's values and stays inactive.
    EXPECT_FALSE(coin2->activeSelf());
    EXPECT_EQ(coin2->getComponent<Probe>()->count, 1);
    // The same reference inside the prefab leads to a different Body in each use, so it must be
    // resolved per use and not once for the prefab.
    EXPECT_EQ(coin2->getComponent<Probe>()->target.get(), coin2->findChild("Body"));
    EXPECT_EQ(coin2->findChild("Body")->getComponent<Probe>()->label, "plain");
    // Coin 2 is inactive, so its awake must not have run, although its fields and references are
    // already filled in.
    EXPECT_EQ(indexOf(Probe::events(), "awake:Coin 2"), Probe::events().size());

    // 8 is the number of the layer called "Road" in this scene.
    EXPECT_EQ(world.findPath("World")->layer(), 8);
}

TEST_F(SceneTest, APrefabsPathsFromTheSceneRootNameTheObjectsOfTheSceneThatUsesIt) {
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(world.scenes().loadFile("scenes/wired.json", problems)) << ::testing::PrintToString(messages(problems));
    Object* coins = world.findPath("Hud/Coins");
    Object* keeper = world.findPath("Keeper");
    ASSERT_TRUE(coins && keeper);
    // Used before the objects it names, at the top and nested inside another prefab.
    for (const char* path : {"Wired", "Outer/Nested"}) {
        // Both uses must give the same answers. For the nested one, a path from the scene root may
        // not be looked up inside Outer, where there is no Hud to find.
        Object* wired = world.findPath(path);
        ASSERT_TRUE(wired) << path;
        Probe& p = *wired->getComponent<Probe>();
        EXPECT_EQ(p.target.get(), coins) << path;
        EXPECT_EQ(p.buddy.get(), keeper->getComponent<Probe>()) << path;
        EXPECT_EQ(p.follow.object(), wired->findChild("Inner")) << path;  // its own paths stay its own
        ASSERT_EQ(p.list.size(), 3u) << path;
        EXPECT_EQ(p.list[0].get(), world.findPath("Hud")) << path;
        EXPECT_EQ(p.list[1].get(), wired) << path;
        EXPECT_EQ(p.list[2].get(), coins) << path;
    }
    EXPECT_EQ(probe("Outer")->target.get(), keeper);
    // An override replaces such a reference like any other value.
    EXPECT_EQ(probe("Rewired")->target.get(), keeper);
    EXPECT_EQ(probe("Rewired")->list[2].get(), coins);

    // A copy made while playing has no scene file to look in: those references are none.
    Template t = world.scenes().prefab("prefabs/wired.json");
    ASSERT_TRUE(t.valid());
    // This copy is made while Hud and Keeper exist in the world, so the empty references below
    // come from how such paths are treated and not from a lack of matching objects.
    Object* copy = world.instantiate(t);
    Probe& c = *copy->getComponent<Probe>();
    EXPECT_FALSE(c.target);
    EXPECT_FALSE(c.list[0]);
    // References that stay within the prefab do not need a scene, so they point into the new copy
    // as usual.
    EXPECT_EQ(c.list[1].get(), copy);
    EXPECT_EQ(c.follow.object(), copy->findChild("Inner"));
}

TEST_F(SceneTest, AwakeRunsInHierarchyOrderWithReferencesAlreadySet) {
    loadIndex(0);
    // Each object gets its awake and then its enable before the next object starts, and a parent
    // comes before its child, as Coin 1 does before Body. Coin 2 is absent because it is inactive.
    // The comparison is exact, so a second call would fail it too.
    EXPECT_EQ(Probe::events(), (std::vector<std::string>{"awake:Keeper", "enable:Keeper", "awake:Guard", "enable:Guard",
                                                         "awake:Coin 1", "enable:Coin 1", "awake:Body", "enable:Body"}));
    Probe* guard = probe("World/Guard");
    ASSERT_TRUE(guard);
    // The Probe noted this name during awake. Looking at the reference now would not do, since it
    // could have been filled in after awake had run.
    EXPECT_EQ(guard->targetAtAwake, "Spawn");
    EXPECT_EQ(guard->buddyAtAwake, "Keeper");
    EXPECT_EQ(guard->follow.object(), world.findPath("World/Spawn"));
    EXPECT_EQ(probe("Coin 1")->targetAtAwake, "Body");
    EXPECT_EQ(probe("Coin 1")->buddyAtAwake, "Body");  // a component created after it in the file
}

TEST_F(SceneTest, InstantiatingAPrefabMakesAFreshAwakeCopyEachTime) {
    // No scene has been loaded in this test: a prefab can be read and copied into an empty world.
    Template t = world.scenes().prefab("prefabs/coin.json");
    ASSERT_TRUE(t.valid());
    Object* c1 = world.instantiate(t, vec3(5, 0, 9), eulerToQuat(vec3(0, 180, 0)));
    Object* c2 = world.instantiate(t, vec3(-5, 0, 9), quat(1, 0, 0, 0));
    ASSERT_TRUE(c1 && c2);
    EXPECT_NE(c1, c2);
    EXPECT_EQ(c1->name(), "Coin");
    EXPECT_EQ(c1->transform().position(), vec3(5, 0, 9));
    EXPECT_TRUE(near(c1->transform().rotation(), eulerToQuat(vec3(0, 180, 0))));
    EXPECT_TRUE(c1->activeInHierarchy());
    // Each copy must refer to its own Body. A reference shared between copies would make one coin
    // act on the other.
    EXPECT_EQ(c1->getComponent<Probe>()->target.get(), c1->findChild("Body"));
    EXPECT_EQ(c2->getComponent<Probe>()->target.get(), c2->findChild("Body"));
    EXPECT_EQ(c1->getComponent<Probe>()->targetAtAwake, "Body");
    // Two copies give two calls. A third would mean that the stored prefab itself had woken.
    EXPECT_EQ(std::count(Probe::events().begin(), Probe::events().end(), "awake:Body"), 2);

    // Without a position the copy stands where the prefab puts its root.
    Object* c3 = world.instantiate(t);
    EXPECT_EQ(c3->transform().position(), vec3(0));

    EXPECT_FALSE(world.scenes().prefab("prefabs/nowhere.json").valid());
    std::vector<SceneProblem> problems;
    world.scenes().prefab("prefabs/nowhere.json", &problems);
    EXPECT_EQ(messages(problems), std::vector<std::string>{"prefabs/nowhere.json:0: missing prefab \"prefabs/nowhere.json\""});
}

TEST_F(SceneTest, APrefabMayNameItselfAsATemplate) {
    Template t = world.scenes().prefab("prefabs/spawner.json");
    ASSERT_TRUE(t.valid());
    // Using a prefab as a child of itself would never end and is refused in uses_loop.json. A
    // template builds nothing until someone instantiates it, so here the chain stops after one
    // object.
    Object* s = world.instantiate(t, vec3(0), quat(1, 0, 0, 0));
    Probe& p = *s->getComponent<Probe>();
    // The prefab's own template leads back to the very prefab it was read from and not to a second
    // reading of the file.
    EXPECT_EQ(p.spawn.prefab, t.prefab);
    // The copy comes from the template held by the first copy, so this shows that the inner one is
    // complete and can be built too.
    Object* again = world.instantiate(p.spawn, vec3(1, 0, 0), quat(1, 0, 0, 0));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getComponent<Probe>()->target.get(), again->findChild("Inner"));
}

TEST_F(SceneTest, CopyingALiveObjectPointsInnerReferencesIntoTheCopyAndKeepsOuterOnes) {
    loadIndex(0);
    Object* orig = world.findPath("Coin 1");
    Object* shine = orig->findChild("Body/Shine");
    Probe& rootProbe = *orig->getComponent<Probe>();
    // The following lines change the live object after loading. The copy must show these values,
    // which proves it is taken from the object as it is now and not from the prefab file.
    rootProbe.buddy = probe("World/Guard");              // outside the copied tree
    rootProbe.spawn = Template{};
    rootProbe.spawn.object = shine->weak_from_this();    // inside it
    rootProbe.label = "changed at run time";
    // The enabled state belongs to the component and is not one of the Probe's fields, so copying
    // it needs its own check.
    orig->findChild("Body")->getComponent<BoxCollider>()->setEnabled(false);
    Probe::events().clear();

    Template t;
    t.object = orig->weak_from_this();
    Object* copy = world.instantiate(t, vec3(3, 0, 0), quat(1, 0, 0, 0));
    ASSERT_TRUE(copy && copy != orig);
    Object* cBody = copy->findChild("Body");
    Object* cShine = copy->findChild("Body/Shine");
    ASSERT_TRUE(cBody && cShine);
    Probe& cp = *copy->getComponent<Probe>();
    // 7 is the scene's override; the prefab itself says 1, as Coin 2 shows in an earlier test.
    EXPECT_EQ(cp.count, 7);
    EXPECT_EQ(cp.label, "changed at run time");
    EXPECT_EQ(cp.target.get(), cBody);
    EXPECT_EQ(cp.buddy.get(), probe("World/Guard"));
    // A template that names an object inside the copied tree is moved to the matching object of
    // the copy, just like a plain reference.
    EXPECT_EQ(cp.spawn.object.lock().get(), cShine);
    ASSERT_EQ(cp.list.size(), 3u);
    EXPECT_EQ(cp.list[0].get(), copy);
    EXPECT_EQ(cp.list[1].get(), cShine);
    Probe& cbp = *cBody->getComponent<Probe>();
    EXPECT_EQ(cbp.target.get(), copy);
    EXPECT_EQ(cbp.follow.object(), world.findPath("World/Spawn"));
    EXPECT_FALSE(cBody->getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(cBody->transform().localScale(), vec3(2, 2, 2));
    EXPECT_EQ(copy->transform().position(), vec3(3, 0, 0));
    // What awake saw is recorded anew by the copy, so its references were already in place when it
    // woke.
    EXPECT_EQ(cp.targetAtAwake, "Body");
    // The original is untouched.
    EXPECT_EQ(rootProbe.target.get(), orig->findChild("Body"));
    EXPECT_EQ(rootProbe.spawn.object.lock().get(), shine);

    // A copy of an inactive object is inactive and does not wake.
    Probe::events().clear();
    // The template is filled by hand, with no prefab and a weak link to the live object. The world
    // still owns Coin 2, so the template does not keep it alive.
    Object* c2 = world.instantiate(Template{nullptr, world.findPath("Coin 2")->weak_from_this(), "Coin 2"}, vec3(0), quat(1, 0, 0, 0));
    ASSERT_TRUE(c2);
    EXPECT_FALSE(c2->activeSelf());
    EXPECT_TRUE(Probe::events().empty());
}

// --- loading scenes ------------------------------------------------------------------------------------

TEST_F(SceneTest, TheBuildListListsScenesByIndex) {
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(world.scenes().loadBuildList(problems));
    const auto& list = world.scenes().buildList();
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[1].name, "second");
    EXPECT_EQ(list[2].name, "secondAgain");
    // Entries 1 and 2 share this file, so a file name cannot tell which scene is running. The
    // index or the name is needed for that.
    EXPECT_EQ(list[2].file, "scenes/second.json");
}

TEST_F(SceneTest, ScenesLoadByIndexAndByName) {
    world.time().timeScale = 0;   // the game manages it; a load leaves it alone
    world.scenes().loadScene(1);  // no frame running: at once
    EXPECT_EQ(world.scenes().currentIndex(), 1);
    EXPECT_EQ(world.scenes().currentName(), "second");
    EXPECT_NE(world.findPath("Level"), nullptr);
    EXPECT_EQ(world.time().timeScale, 0);
    world.scenes().loadScene("first");
    EXPECT_EQ(world.scenes().currentIndex(), 0);
    // Scene "second" must be gone once "first" has started: a load replaces the scene and does not
    // add to it.
    EXPECT_EQ(world.findPath("Level"), nullptr);
    EXPECT_NE(world.findPath("World/Guard"), nullptr);
    world.scenes().loadScene("secondAgain");  // a file that serves two indices
    EXPECT_EQ(world.scenes().currentIndex(), 2);
    EXPECT_EQ(world.scenes().currentName(), "secondAgain");
    EXPECT_NE(world.findPath("Level"), nullptr);
}

TEST_F(SceneTest, TheFirstSceneShowsAtOnceAndTheNextFadesIn) {
    const float dt = 1.0f / 60;
    world.graphics().setSceneFade(0.3f);
    world.scenes().loadScene(0);
    world.frame(dt);
    EXPECT_EQ(world.graphics().fadeCover(), 0) << "the first frame is the first scene itself";
    world.scenes().loadScene(1);
    world.frame(dt);
    // One frame is 1/60 s of a 0.3 s fade. An even fall from 1 would already be at about 0.944 by
    // then, so this bound asks for a fade that has hardly begun on its first frame.
    EXPECT_GT(world.graphics().fadeCover(), 0.95f);
}

TEST_F(SceneTest, EachStartedSceneFadesInFromBlackWhenScenesFade) {
    const float dt = 1.0f / 60;
    world.scenes().loadScene(0);
    world.frame(dt);
    EXPECT_EQ(world.graphics().fadeCover(), 0) << "no fade unless asked for";

    world.graphics().setSceneFade(0.3f);
    // The time is rounded to whole frames, and each call continues from the last one. The calls
    // below run 1, 8 and 12 frames, which makes 0.15 s after the second and 0.35 s after the
    // third.
    auto coverAfter = [&](float seconds) {
        for (int k = 0; k < int(std::lround(seconds / dt)); ++k) world.frame(dt);
        return world.graphics().fadeCover();
    };
    world.scenes().loadScene(1);
    EXPECT_GT(coverAfter(dt), 0.95f) << "the first frame of the new scene is all but covered";
    EXPECT_NEAR(coverAfter(0.15f - dt), 0.5f, 0.1f) << "half way";
    EXPECT_EQ(coverAfter(0.2f), 0) << "and gone after its third of a second";

    world.scenes().loadScene(1);  // the same scene again is a new start
    EXPECT_GT(coverAfter(dt), 0.95f);
    // Thirty frames finish this fade. Without them, the check after the broken scene would see
    // what remained of it and not a new one.
    coverAfter(0.5f);
    world.scenes().loadScene(3);  // a scene with problems starts nothing, so nothing fades
    EXPECT_EQ(coverAfter(dt), 0);
    EXPECT_EQ(world.scenes().currentIndex(), 1);
}

TEST_F(SceneTest, ANameFoundOnlyIgnoringCaseLoadsItsOneSceneAndSeveralAreRefused) {
    struct Case {
        const char* asked;
        int index;        // the scene that starts; -1: the current one stays
        const char* log;  // a line the log must then hold
    };
    // The exact name is tried first, then a match that ignores letter case, and that one counts
    // just when a single scene fits. "twin" fits both "Twin" and "TWIN", so neither is chosen and
    // the log names both.
    const Case cases[] = {
        {"SECONDagain", 2, nullptr},
        {"Second", 1, nullptr},  // "secondAgain" differs by more than case
        {"twin", -1, "no scene named \"twin\", and several differ from it only in letter case: \"Twin\" \"TWIN\""},
        {"Twin", 5, nullptr},  // the exact name wins over its case twin
        {"thirdd", -1, "no scene named \"thirdd\""},
    };
    for (const Case& c : cases) {
        // Starting from scene 0 each time makes a refused name visible: the index must then still
        // be 0 and not that of the previous case.
        loadIndex(0);
        world.scenes().loadScene(std::string(c.asked));
        EXPECT_EQ(world.scenes().currentIndex(), c.index < 0 ? 0 : c.index) << c.asked;
        if (c.log) {
            EXPECT_TRUE(world.log().contains(c.log)) << c.asked;
        }
    }
    // The asynchronous load finds it the same way.
    loadIndex(0);
    auto a = world.scenes().loadSceneAsync(std::string("FIRST"));
    // The count of three frames is a bound, so a load that never completes fails the next check
    // and does not hang the test.
    for (int k = 0; k < 3 && !a->isDone(); ++k) world.frame(1.0f / 60);
    EXPECT_TRUE(a->isDone());
    EXPECT_FALSE(a->failed());
    EXPECT_EQ(world.scenes().currentName(), "first");
}

TEST_F(SceneTest, PersistentObjectsSurviveALoadAndTheRestAreDestroyed) {
    loadIndex(0);
    Object* keeper = world.findPath("Keeper");
    Probe::events().clear();
    loadIndex(1);
    const auto& e = Probe::events();
    EXPECT_LT(indexOf(e, "destroy:Guard"), e.size());
    EXPECT_LT(indexOf(e, "destroy:Coin 1"), e.size());
    EXPECT_LT(indexOf(e, "destroy:Body"), e.size());
    // The size as result means that Keeper's destroy was never recorded.
    EXPECT_EQ(indexOf(e, "destroy:Keeper"), e.size());
    // The old scene is gone before the new one wakes.
    EXPECT_LT(indexOf(e, "destroy:Guard"), indexOf(e, "awake:Level"));
    // The address is the same as before the load, so the object itself was kept and not replaced
    // by a new one with the same name.
    EXPECT_EQ(world.findPath("Keeper"), keeper);
    EXPECT_FALSE(keeper->destroyed());
    EXPECT_EQ(world.findPath("World"), nullptr);
    EXPECT_EQ(world.roots().size(), 3u);  // Keeper, Level, Other
}

TEST_F(SceneTest, ALoadAskedForDuringAFrameHappensAtItsEnd) {
    // The second round asks through loadNow. Inside a frame that has to wait as well, since
    // replacing the scene during an update would destroy the component whose update is running.
    for (bool now : {false, true}) {
        // The first round ends in scene 0, so Level has to be loaded again before the second.
        loadIndex(1);
        Probe* level = probe("Level");
        (now ? level->loadNowOnUpdate : level->loadOnUpdate) = 0;
        level->recordLate = true;
        Probe::events().clear();
        // The frame's end destroys the old scene and Level with it, so the pointer is not used
        // after this call.
        world.frame(1.0f / 60);
        const auto& e = Probe::events();
        // The request must really have been recorded. Without this check, a Probe that never asked
        // would not be told apart from one that asked too late.
        ASSERT_LT(indexOf(e, "asked:Level"), e.size()) << now;
        EXPECT_LT(indexOf(e, "asked:Level"), indexOf(e, "late:Level")) << now;  // the old scene ran on to the frame's end
        EXPECT_LT(indexOf(e, "late:Level"), indexOf(e, "destroy:Level")) << now;
        EXPECT_LT(indexOf(e, "destroy:Level"), indexOf(e, "awake:Guard")) << now;
        EXPECT_EQ(world.scenes().currentIndex(), 0) << now;
        // Nothing may be left waiting, or the next frame would load the scene a second time.
        EXPECT_FALSE(world.scenes().loadPending()) << now;
    }
}

TEST_F(SceneTest, AnAsynchronousLoadCompletesOnALaterFrame) {
    loadIndex(0);
    auto load = world.scenes().loadSceneAsync("second");
    EXPECT_FALSE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 0);
    world.frame(1.0f / 60);
    EXPECT_FALSE(load->isDone());
    // The first frame brings the load half way and the old scene is still whole. The change itself
    // takes place in the second frame.
    EXPECT_FLOAT_EQ(load->progress(), 0.5f);
    EXPECT_EQ(world.scenes().currentIndex(), 0);
    EXPECT_NE(world.findPath("World/Guard"), nullptr);
    world.frame(1.0f / 60);
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_FLOAT_EQ(load->progress(), 1);
    EXPECT_EQ(world.scenes().currentName(), "second");
    EXPECT_NE(world.findPath("Level"), nullptr);

    // A scene with problems is finished after a single frame, because there is nothing to start.
    // Done and failed are both true then, so a caller that waits for isDone() has to look at
    // failed() as well.
    auto broken = world.scenes().loadSceneAsync(3);
    world.frame(1.0f / 60);
    EXPECT_TRUE(broken->isDone());
    EXPECT_TRUE(broken->failed());
    // The reason is kept on the returned handle, so the caller can read it without searching the
    // log.
    EXPECT_EQ(broken->problems.size(), 1u);
    EXPECT_EQ(world.scenes().currentName(), "second");
}

}  // namespace

namespace {
// Scripts and statics set fields through the same conversion: a number the field cannot hold
// leaves the field alone and says so.
TEST(FieldConversion, NumbersBeyondTheFieldsTypeAreRefusedAndChangeNothing) {
    const TypeInfo* type = TypeRegistry::instance().find("Probe");
    // The type is used through this pointer for each case, so the test stops here if Probe is not
    // registered.
    ASSERT_NE(type, nullptr);
    struct Case {
        const char* field;
        Value value;
        bool accepted;
    };
    // Both ends of the 32-bit range are tried, and the first value past the top. The limit holds
    // for whole and floating values alike: -2147483648.0 fits exactly and is taken, 1e10 is not.
    // NaN is refused too, although it is neither above nor below any limit.
    const Case cases[] = {
        {"count", Value(std::int64_t(2147483647)), true},
        {"count", Value(-2147483648.0), true},
        {"count", Value(std::int64_t(2147483648LL)), false},
        {"count", Value(1e10), false},
        {"count", Value(-1e300), false},
        {"count", Value(std::nan("")), false},
        {"mode", Value(5e9), false},
        {"mode", Value(std::int64_t(2)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value.number()));
        Probe probe;
        // 7 and Chasing differ from the Probe's defaults, 0 and Idle. A refused value that reset
        // the field would therefore be noticed, just like one that was stored in part.
        probe.count = 7;
        probe.mode = ProbeMode::Chasing;
        const FieldInfo* f = type->field(c.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->set(probe, c.value), c.accepted);
        if (!c.accepted) {
            // Both fields are checked whichever one was addressed, so a write that lands in the
            // wrong field fails as well.
            EXPECT_EQ(probe.count, 7);
            EXPECT_EQ(probe.mode, ProbeMode::Chasing);
        }
    }
}
}  // namespace
