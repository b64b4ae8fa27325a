// The player's settings: the file they live in and what each of them changes in the game.
#include "App.h"

#include "core/PlayerSettings.h"
#include "menu/MainMenu.h"
#include "menu/SettingsScreen.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/host/ScriptedHost.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rider/BIKECamera.h"
#include "rider/playerBIKEControl.h"
#include "hud/GameDesign.h"

#include "../common/GameStatics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace ls {
namespace {

namespace fs = std::filesystem;
// One frame at 60 a second. The loops below count in it, so 30 frames are half a second of play
// and 60 a whole second.
constexpr float kDt = 1.0f / 60;

// Gives the raw bytes. A file that cannot be opened reads as an empty string, so its absence shows
// as a mismatch with the text a test expects.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for one test, with XDG_CONFIG_HOME pointed into it.
struct Folder {
    fs::path root;
    // Together with hadConfig this tells a variable that was unset from one that was set but
    // empty, so the destructor can put back exactly what was there.
    std::string oldConfig;
    bool hadConfig = false;
    // The folder is cleared first because a run that died midway leaves its files behind. The
    // whole path down to lanesplitter is made here since the tests write settings.json with a
    // plain ofstream, which creates no folders.
    explicit Folder(const std::string& name) : root(fs::path(::testing::TempDir()) / name) {
        fs::remove_all(root);
        fs::create_directories(root / "config" / "lanesplitter");
        // The value is copied into a string before setenv runs, as the pointer from getenv may no
        // longer hold once the variable is changed.
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig = true, oldConfig = c;
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }
    // Besides the environment, the settings in use and their file path are shared by the whole
    // process. Left as they are, they would carry this test's choices and a path in a deleted
    // folder into the next test.
    ~Folder() {
        hadConfig ? (void)::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1) : (void)::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root);
        PlayerSettings::current() = {};
        PlayerSettings::filePath().clear();
    }
    // The path a game started with this XDG_CONFIG_HOME uses for its settings; the damaged-file
    // test checks that the log names the same one.
    fs::path file() const { return root / "config" / "lanesplitter" / "settings.json"; }
};

// Parses settings from memory, with no file involved. Text that does not parse fails the test but
// does not stop it, so the caller still gets a result to compare.
PlayerSettings loadFrom(const std::string& text) {
    Config c;
    std::string error;
    EXPECT_TRUE(c.loadText(text, "test.json", error)) << error;
    return PlayerSettings::fromConfig(c);
}

// The tilt values are compared with an untouched World, not with written numbers, so the test
// holds if the input's own defaults move.
TEST(PlayerSettings, TheDefaultsChangeNothingTheGameDoesWithoutThem) {
    World plain;
    World tuned;
    PlayerSettings{}.apply(tuned);
    EXPECT_EQ(tuned.input().tiltSensitivity, plain.input().tiltSensitivity);
    EXPECT_EQ(tuned.input().tiltNeutral, plain.input().tiltNeutral);
    EXPECT_EQ(tuned.input().deadZone, 0.0f);
    EXPECT_EQ(tuned.audio().musicVolume(), 1.0f);
    EXPECT_EQ(tuned.audio().effectsVolume(), 1.0f);
    EXPECT_EQ(PlayerSettings{}.cameraView, 3) << "the chase camera's own first view";
    EXPECT_EQ(PlayerSettings{}.frameCap, 60);
    // An empty object leaves each member to its fallback in fromConfig. This keeps those fallbacks
    // in step with the defaults of the struct itself.
    EXPECT_EQ(loadFrom("{}"), PlayerSettings{});
}

// The file starts with an old musicVolume and with members that PlayerSettings has no field for,
// so the save has to merge into the existing JSON and not write a fresh object.
TEST(PlayerSettings, ASavedFileReadsBackTheSameAndKeepsMembersItDoesNotKnow) {
    Folder f("settings-round-trip");
    std::ofstream(f.file()) << R"({"region": "CN", "developerShortcuts": true, "futureOption": "kept", "musicVolume": 10})";
    PlayerSettings p;
    // The values are chosen away from the defaults, such as view 1 against 3 and a cap of 30
    // against 60. A member that kept its default would compare equal even if the save had dropped
    // it.
    p.musicVolume = 35;
    p.effectsVolume = 0;
    p.steering = PlayerSettings::Steering::Buttons;
    p.tiltSensitivity = 1.75f;
    p.deadZone = 0.1f;
    p.tiltNeutral = -0.2f;
    p.cameraView = 1;
    p.cameraShake = false;
    p.ghost = false;
    p.quality = PlayerSettings::Quality::Low;
    p.frameCap = 30;
    p.language = "zh";
    p.keyLeft = "J";
    p.keyRight = "L";
    std::string error;
    ASSERT_TRUE(p.save(f.file().string(), error)) << error;
    EXPECT_FALSE(fs::exists(f.file().string() + ".tmp")) << "the temporary file is renamed over the old one";

    Config c;
    ASSERT_TRUE(c.loadFile(f.file().string(), error)) << error;
    EXPECT_EQ(PlayerSettings::fromConfig(c), p);
    // These are read from the Config directly because fromConfig does not carry them; they show
    // that replacing musicVolume 10 with 35 left its neighbours in place.
    EXPECT_EQ(c.get("region"), "CN");
    EXPECT_EQ(c.get("futureOption"), "kept");
    EXPECT_TRUE(c.getBool("developerShortcuts"));

    // Back to automatic: the language member goes, so the host's answer decides again.
    p.language = "auto";
    // The file still holds "zh" from the first save. Merely not writing the language would keep
    // that old choice, so the save must take the member out.
    ASSERT_TRUE(p.save(f.file().string(), error)) << error;
    EXPECT_FALSE(nlohmann::json::parse(read(f.file())).contains("language"));
}

TEST(PlayerSettings, ValuesAreHeldToTheRangesTheScreenOffers) {
    // Pairs a settings text with the complete settings expected from it, not just the one value
    // under test.
    struct Case {
        const char* json;
        PlayerSettings want;
    };
    // Starts from the defaults and changes only what the lambda names, so each comparison also
    // shows that one bad value does not disturb the other settings.
    auto with = [](auto change) {
        PlayerSettings p;
        change(p);
        return p;
    };
    // Numbers outside a range go to its near end: sensitivity 5 becomes 2 and 0.1 becomes 0.5.
    // Volume 42.6 is rounded to 43. Frame caps go to an offered one, 144 to 60 and 25 to 30, while
    // 0 stays 0 and is not raised to 30. Unknown words and values of the wrong type give the
    // default, and a locale such as zh_CN.UTF-8 is cut to its language.
    const Case cases[] = {
        {R"({"tiltSensitivity": 5})", with([](PlayerSettings& p) { p.tiltSensitivity = 2; })},
        {R"({"tiltSensitivity": 0.1})", with([](PlayerSettings& p) { p.tiltSensitivity = 0.5f; })},
        {R"({"musicVolume": 250, "effectsVolume": -3})", with([](PlayerSettings& p) { p.musicVolume = 100, p.effectsVolume = 0; })},
        {R"({"musicVolume": 42.6})", with([](PlayerSettings& p) { p.musicVolume = 43; })},
        {R"({"deadZone": 0.9, "tiltNeutral": -4})", with([](PlayerSettings& p) { p.deadZone = 0.3f, p.tiltNeutral = -1; })},
        {R"({"cameraView": 9})", with([](PlayerSettings& p) { p.cameraView = 3; })},
        {R"({"cameraView": -1})", with([](PlayerSettings& p) { p.cameraView = 0; })},
        {R"({"frameCap": 144})", with([](PlayerSettings& p) { p.frameCap = 60; })},
        {R"({"frameCap": 25})", with([](PlayerSettings& p) { p.frameCap = 30; })},
        {R"({"frameCap": 0})", with([](PlayerSettings& p) { p.frameCap = 0; })},
        {R"({"quality": "ultra", "steering": "wheel"})", PlayerSettings{}},
        {R"({"tiltSensitivity": "fast"})", PlayerSettings{}},
        {R"({"language": "zh_CN.UTF-8"})", with([](PlayerSettings& p) { p.language = "zh"; })},
        {R"({"language": "en_GB"})", with([](PlayerSettings& p) { p.language = "en"; })},
    };
    for (const Case& c : cases) EXPECT_EQ(loadFrom(c.json), c.want) << c.json;
    std::string notes;
    Config c;
    std::string error;
    ASSERT_TRUE(c.loadText(R"({"tiltSensitivity": 5})", "t", error));
    // The notes are an optional second result: the value is corrected either way, and a caller
    // that passes a string also learns which member was changed, from what and to what.
    PlayerSettings::fromConfig(c, &notes);
    EXPECT_NE(notes.find("\"tiltSensitivity\" = 5 is held to 2"), std::string::npos) << notes;
}

TEST(PlayerSettings, ADamagedFileIsReportedTheDefaultsHoldAndSavingKeepsItAside) {
    Folder f("settings-damaged");
    // The text breaks off after a readable musicVolume of 20. The defaults must hold as a whole,
    // so that 20 must not be picked up from the part before the damage.
    const std::string damaged = R"({"musicVolume": 20, "tiltSensitivity": )";
    std::ofstream(f.file()) << damaged;
    const fs::path db = f.root / "saves.db";
    {
        // The World lives in its own block, so it and its store are gone before the files are read
        // back below.
        World world;
        auto store = SettingsStore::open(db.string(), world.log());
        store->SetInt("coins", 1234);
        world.setStore(std::move(store));
        world.setHost(std::make_unique<ScriptedHost>());
        std::string error;
        // A damaged file is no reason to refuse to start: loading succeeds, and the problem is
        // told through the log instead.
        ASSERT_TRUE(loadSettings(world, "", error)) << error;
        EXPECT_TRUE(world.log().contains("settings file " + f.file().string()));
        EXPECT_EQ(PlayerSettings::current(), PlayerSettings{});
        EXPECT_EQ(read(f.file()), damaged) << "nothing is written until the player changes a setting";

        // Changes the shared settings in place, as current() gives a reference. The save goes to
        // filePath(), and reading f.file() further down confirms that both name the same file.
        PlayerSettings::current().musicVolume = 60;
        ASSERT_TRUE(PlayerSettings::current().save(PlayerSettings::filePath(), error)) << error;
        EXPECT_EQ(world.store().GetInt("coins", 0), 1234) << "the saves are not touched";
    }
    // The copy has to match byte for byte, with the broken end included, so whatever the player
    // had in the file can still be recovered by hand.
    EXPECT_EQ(read(f.file().string() + ".damaged"), damaged);
    Config c;
    std::string error;
    ASSERT_TRUE(c.loadFile(f.file().string(), error)) << error;
    EXPECT_EQ(PlayerSettings::fromConfig(c).musicVolume, 60);
}

// What may stand at the settings file's name, or at the names its writers used beside it: nothing
// but a regular file is read or replaced, nothing is written through a link, no damaged copy lost.
TEST(PlayerSettings, SavingNeverWaitsOnWritesThroughOrRenamesWhatStandsAtTheFile) {
    // The steps share one folder and build on each other. The FIFO and the directory are removed
    // after their checks, while the links and damaged copies stay for the count at the end.
    Folder f("settings-odd-files");
    const fs::path file = f.file(), folder = file.parent_path();
    PlayerSettings p;
    p.musicVolume = 40;
    std::string error;

    // A FIFO: refused at once (opening it would wait for a writer for good).
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    // The file type must be looked at before the file is opened, because opening a FIFO blocks
    // until the other end is opened too, and the game would hang on saving.
    EXPECT_FALSE(p.save(file.string(), error));
    EXPECT_NE(error.find("FIFO"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_fifo(file));
    fs::remove(file);

    // A directory: left where it is with all it holds, never renamed aside as damage.
    fs::create_directories(file);
    std::ofstream(file / "notes.txt") << "keep me";
    // Cleared so that the message from the FIFO step cannot be mistaken for the one about the
    // directory.
    error.clear();
    EXPECT_FALSE(p.save(file.string(), error));
    EXPECT_NE(error.find("directory"), std::string::npos) << error;
    EXPECT_EQ(read(file / "notes.txt"), "keep me");
    EXPECT_FALSE(fs::exists(file.string() + ".damaged"));
    fs::remove_all(file);

    // Links planted where a temporary once went: their target is never written.
    const fs::path victim = f.root / "victim.txt";
    std::ofstream(victim) << "someone else's";
    // Both names point to a file outside the settings folder. Opening either one for writing would
    // follow the link and empty that file, so a save has to work without writing through them.
    for (const char* name : {"settings.json.tmp", ".settings.json.tmp"}) fs::create_symlink(victim, folder / name);
    ASSERT_TRUE(p.save(file.string(), error)) << error;
    EXPECT_EQ(read(victim), "someone else's");
    EXPECT_EQ(nlohmann::json::parse(read(file))["musicVolume"], 40);

    // Damaged twice: the older copy stays, the newer takes the next number.
    std::ofstream(folder / "settings.json.damaged") << "the first damaged copy";
    std::ofstream(file) << R"({"musicVolume": 30,)";
    ASSERT_TRUE(p.save(file.string(), error)) << error;
    // This is valid JSON but not an object, so it has no members to merge into and is set aside
    // just like text that does not parse.
    std::ofstream(file) << "[1, 2]";
    ASSERT_TRUE(p.save(file.string(), error)) << error;
    EXPECT_EQ(read(folder / "settings.json.damaged"), "the first damaged copy");
    EXPECT_EQ(read(folder / "settings.json.damaged.1"), R"({"musicVolume": 30,)");
    EXPECT_EQ(read(folder / "settings.json.damaged.2"), "[1, 2]");
    EXPECT_EQ(nlohmann::json::parse(read(file))["musicVolume"], 40);
    size_t entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++entries;
    // The six are settings.json, its three damaged copies and the two planted links; a seventh
    // would be a temporary that a save forgot.
    EXPECT_EQ(entries, 6u) << "no temporary is left behind";
}

TEST(PlayerSettings, SensitivityScalesTheTiltTheBikeSeesAndCalibrationMovesLevel) {
    struct Case {
        // The sensor's x reading is raw, and seen is the x that the game gets from acceleration()
        // once the three settings have been applied to it.
        float sensitivity, neutral, deadZone, raw, seen;
    };
    // The level is taken off first, then the dead zone, and the rest is scaled by the sensitivity:
    // (0.5 - 0.2) * 2 gives 0.6. The dead zone stretches what is left of the range so that full
    // tilt is still full: 0.55 with a zone of 0.1 gives (0.55 - 0.1) / 0.9 = 0.5, and 1.0 stays
    // 1.0. Inside the zone, as with 0.08, the result is 0.
    const Case cases[] = {
        {1, 0, 0, 0.3f, 0.3f},   {2, 0, 0, 0.3f, 0.6f},   {0.5f, 0, 0, 0.3f, 0.15f},
        {1, 0.2f, 0, 0.2f, 0},   {2, 0.2f, 0, 0.5f, 0.6f}, {1, -0.1f, 0, 0, 0.1f},
        {1, 0, 0.1f, 0.08f, 0},  {1, 0, 0.1f, -0.55f, -0.5f}, {1, 0, 0.1f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        World world;
        PlayerSettings p;
        p.tiltSensitivity = c.sensitivity;
        p.tiltNeutral = c.neutral;
        p.deadZone = c.deadZone;
        p.apply(world);
        world.input().setSensorAcceleration({c.raw, 0, -1});
        EXPECT_NEAR(world.input().acceleration().x, c.seen, 1e-5f)
            << "sensitivity " << c.sensitivity << ", level at " << c.neutral << ", dead zone " << c.deadZone << ", reading " << c.raw;
    }
    // The keys' eased tilt doubles too.
    World world;
    PlayerSettings p;
    p.tiltSensitivity = 2;
    p.apply(world);
    world.input().pressKey("LeftArrow");
    // The key's tilt grows over several frames; half a second is enough for it to reach its end.
    // The result is -1 times 2, so the sensitivity is not cut off at 1.
    for (int k = 0; k < 30; ++k) world.input().beginFrame(kDt);
    EXPECT_FLOAT_EQ(world.input().acceleration().x, -2.0f);
}

TEST(PlayerSettings, ReboundSteeringKeysSteerAndTheArrowsStillDo) {
    World world;
    PlayerSettings p;
    p.keyLeft = "J";
    p.keyRight = "L";
    p.apply(world);
    Input& in = world.input();
    // J is the newly bound key, and the other two are steering keys that a rebinding must not take
    // away.
    for (const char* key : {"J", "LeftArrow", "A"}) {
        in.pressKey(key);
        for (int k = 0; k < 30; ++k) in.beginFrame(kDt);
        EXPECT_FLOAT_EQ(in.acceleration().x, -1.0f) << key;
        in.releaseKey(key);
        // The tilt needs time to ease back to level. Without these frames the next key would start
        // from the tilt of the last one, and the check could pass without that key doing anything.
        for (int k = 0; k < 30; ++k) in.beginFrame(kDt);
    }
    in.pressKey("L");
    for (int k = 0; k < 30; ++k) in.beginFrame(kDt);
    EXPECT_FLOAT_EQ(in.acceleration().x, 1.0f);
}

// The highway's level 1, started and ridden for half a second.
struct Ride {
    World world;
    Object* rider = nullptr;
    // The reset comes first so that the mode and level set after it stand, and the settings are in
    // place before the scene loads. Both loads must succeed before the first frame.
    explicit Ride(PlayerSettings settings) {
        resetGameStatics();
        ::MainMenu::timed = true;
        ::MainMenu::CurrentLevel = 1;
        PlayerSettings::current() = settings;
        settings.apply(world);
        std::vector<SceneProblem> problems;
        EXPECT_TRUE(world.scenes().loadBuildList(problems));
        // Index 2 in the build list is the highway, as index 1 in openSettings is the main menu.
        // The build list has to be loaded first for the index to mean anything.
        EXPECT_TRUE(world.scenes().loadNow(2, problems));
        world.frame(kDt);
        // Return starts the ride. It is held for one frame and then released, so that it counts as
        // a single press and is not still down during the ride.
        world.input().pressKey("Return");
        world.frame(kDt);
        world.input().releaseKey("Return");
        for (int k = 0; k < 30; ++k) world.frame(kDt);
        // EXPECT does not stop the test, and ASSERT cannot be used in a constructor, so rider may
        // be null afterwards and its users check it first.
        rider = world.findWithTag("Player");
        EXPECT_TRUE(rider);
    }
    // This body runs while the World still exists, since members are destroyed after it. It leaves
    // the statics and the shared settings at their defaults for the next test.
    ~Ride() {
        resetGameStatics();
        PlayerSettings::current() = {};
    }
    // Where the interface camera sees an object, in screen pixels.
    vec2 onScreen(const std::string& path) {
        // Goes through the interface camera because the touches in the tests are given in screen
        // pixels. If the object or camera is missing, the test is marked failed and (0, 0) is
        // returned, which avoids a crash.
        Object* o = world.findPath(path);
        Object* eye = world.findPath("UIWorld/UICamera");
        Camera* cam = eye ? eye->getComponent<Camera>() : nullptr;
        EXPECT_TRUE(o && cam) << path;
        if (!o || !cam) return vec2(0);
        return vec2(cam->worldToScreenPoint(o->transform().position()));
    }
};

// The camera's path for a second after the rider runs into a car.
std::vector<vec3> cameraAfterCrash(bool shake, int* rumbles = nullptr, bool rumble = true) {
    PlayerSettings p;
    p.cameraShake = shake;
    p.rumble = rumble;
    Ride ride(p);
    World& world = ride.world;
    playerBIKEControl* control = ride.rider ? ride.rider->getComponent<playerBIKEControl>() : nullptr;
    EXPECT_TRUE(control);
    std::vector<vec3> path;
    if (!control) return path;
    Collision hit;
    // No car is placed on the road. The collision handler is called directly with the tag of a
    // traffic car, so the crash falls on the same frame in each run and the paths can be compared.
    hit.tag = "trafficCar";
    control->onCollisionEnter(hit);
    Camera* cam = Camera::main(world);
    for (int k = 0; k < 60; ++k) {
        world.frame(kDt);
        path.push_back(cam->object().transform().position());
    }
    if (rumbles) *rumbles = world.input().rumbleCount();
    return path;
}

TEST(PlayerSettings, WithShakeOffTheCameraOnlyGlidesOnAtACrash) {
    // The camera glides on at a steady step after a crash; the shake throws it about on top.
    auto roughness = [](const std::vector<vec3>& path) {
        float most = 0;
        for (size_t k = 2; k < path.size(); ++k) {
            vec3 a = path[k - 1] - path[k - 2], b = path[k] - path[k - 1];
            most = std::max(most, glm::length(b - a));
        }
        return most;
    };
    int rumbles = -1;
    const float still = roughness(cameraAfterCrash(false, &rumbles));
    EXPECT_EQ(rumbles, 1) << "the pad still rumbles at the crash";
    const float shaken = roughness(cameraAfterCrash(true));
    EXPECT_GT(shaken, 0.05f) << "the shake is seen with the switch on";
    EXPECT_LT(still, 0.21f) << "only the glide's own start and stop";
    // The glide's start and stop may by themselves give up to 0.21, so the fixed lower bound alone
    // would not prove a shake. The comparison with the still run does.
    EXPECT_GT(shaken, still * 2);
}

TEST(PlayerSettings, WithRumbleOffThePadStaysStillAtACrash) {
    int rumbles = -1;
    // Shake is on and rumble off here, the reverse of the still run in the test above, so together
    // they show that neither switch drives the other.
    cameraAfterCrash(true, &rumbles, false);
    EXPECT_EQ(rumbles, 0);
}

// Each mode gets the same reading of 0.5. Only Tilt lets it through to the steering; the other two
// must report 0 and not a weaker tilt.
TEST(PlayerSettings, TheSteeringModeDecidesWhetherThePhonesTiltSteers) {
    struct Case {
        PlayerSettings::Steering mode;
        float seen;  // of a phone tilted 0.5 to the right
    };
    const Case cases[] = {{PlayerSettings::Steering::Tilt, 0.5f}, {PlayerSettings::Steering::Buttons, 0}, {PlayerSettings::Steering::Keys, 0}};
    for (const Case& c : cases) {
        World world;
        PlayerSettings p;
        p.steering = c.mode;
        p.apply(world);
        Input& in = world.input();
        in.setSensorAcceleration({0.5f, 0, -1});
        in.beginFrame(kDt);
        EXPECT_FLOAT_EQ(in.acceleration().x, c.seen) << PlayerSettings::steeringName(c.mode);
        // The modes shut the tilt out of the steering only. With z at -1 the phone still lies face
        // up, and that must remain readable in each mode.
        EXPECT_EQ(in.deviceOrientation(), DeviceOrientation::FaceUp) << "the reading still says how the phone lies";
        // The keys steer whatever the mode.
        in.pressKey("LeftArrow");
        // The sensor still reads 0.5 to the right here. In Tilt mode a sum of the two would end at
        // -0.5, so reaching -1 shows that the held key takes the place of the reading.
        for (int k = 0; k < 30; ++k) in.beginFrame(kDt);
        EXPECT_FLOAT_EQ(in.acceleration().x, -1.0f) << PlayerSettings::steeringName(c.mode);
    }
}

TEST(PlayerSettings, AHeldSteeringButtonEasesLikeTheSteeringKey) {
    // The same presses and releases, once by key and once by button, frame by frame.
    World byKey, byButton;
    // Both worlds get the same settings, so any difference in the loop can only come from the way
    // the press arrives.
    for (World* w : {&byKey, &byButton}) {
        PlayerSettings p;
        p.steering = PlayerSettings::Steering::Buttons;
        p.tiltSensitivity = 1.5f;
        p.apply(*w);
    }
    // Held for ten frames, let go for eight, then held from frame 20 to the end at 39. The second
    // press tests that easing starts anew after a release, and its twenty frames are enough to
    // reach full tilt.
    const int pressAt = 2, releaseAt = 12, pressAgainAt = 20;
    for (int k = 0; k < 40; ++k) {
        const bool down = k == pressAt || k == pressAgainAt, up = k == releaseAt;
        if (down) byKey.input().pressKey("RightArrow"), byButton.input().holdSteerButton(+1, true);
        if (up) byKey.input().releaseKey("RightArrow"), byButton.input().holdSteerButton(+1, false);
        byKey.input().beginFrame(kDt);
        byButton.input().beginFrame(kDt);
        // Compared on each frame and not just at the end, because two different easing curves
        // could still finish at the same tilt.
        EXPECT_FLOAT_EQ(byButton.input().acceleration().x, byKey.input().acceleration().x) << "frame " << k;
    }
    EXPECT_FLOAT_EQ(byButton.input().acceleration().x, 1.5f) << "held to full tilt, with the sensitivity";
    // Clears the held button without a matching holdSteerButton(+1, false). The tilt still eases
    // back, so it is given frames before the check for level.
    byButton.input().releaseAll();
    for (int k = 0; k < 30; ++k) byButton.input().beginFrame(kDt);
    EXPECT_FLOAT_EQ(byButton.input().acceleration().x, 0.0f) << "letting go of everything lets go of the buttons";
}

TEST(PlayerSettings, OnlyTheButtonsModeShowsTheSteeringButtons) {
    for (auto mode : {PlayerSettings::Steering::Tilt, PlayerSettings::Steering::Buttons, PlayerSettings::Steering::Keys}) {
        PlayerSettings p;
        p.steering = mode;
        Ride ride(p);
        for (const char* b : {"UIWorld/RideControls/SteerButtons/SteerLeft", "UIWorld/RideControls/SteerButtons/SteerRight"}) {
            // The buttons must exist in all three modes and only be hidden in two of them.
            // activeInHierarchy takes the parents into account, so it does not matter which object
            // on the path is switched off.
            Object* o = ride.world.findPath(b);
            ASSERT_TRUE(o) << b;
            EXPECT_EQ(o->activeInHierarchy(), mode == PlayerSettings::Steering::Buttons) << PlayerSettings::steeringName(mode) << " " << b;
        }
    }
}

// The steering has to follow each finger by its number. If only the primary pointer counted, the
// finger on the brake would hide the one on the steering button.
TEST(PlayerSettings, OneThumbSteersWithAButtonWhileTheOtherBrakes) {
    PlayerSettings p;
    p.steering = PlayerSettings::Steering::Buttons;
    Ride ride(p);
    ASSERT_TRUE(ride.rider);
    Input& in = ride.world.input();
    const float startX = ride.rider->transform().position().x;
    // The first finger is on the brake (the primary pointer), the second on the left button.
    in.touchDown(0, ride.onScreen("UIWorld/RideControls/BrakeButton"));
    in.touchDown(1, ride.onScreen("UIWorld/RideControls/SteerButtons/SteerLeft"));
    for (int k = 0; k < 30; ++k) ride.world.frame(kDt);
    EXPECT_FLOAT_EQ(in.acceleration().x, -1.0f);
    EXPECT_TRUE(in.steerButtonHeld(-1));
    EXPECT_FALSE(in.steerButtonHeld(+1));
    EXPECT_TRUE(::GameDesign::isBrakesOn) << "the first finger brakes meanwhile";
    EXPECT_LT(ride.rider->transform().position().x, startX - 3) << "the bike went left";
    // Only finger 1 is lifted; finger 0 stays on the brake, so the steering must end with its own
    // finger and not wait for all of them.
    in.touchUp(1, ride.onScreen("UIWorld/RideControls/SteerButtons/SteerLeft"));
    for (int k = 0; k < 20; ++k) ride.world.frame(kDt);
    EXPECT_FALSE(in.steerButtonHeld(-1));
    EXPECT_FLOAT_EQ(in.acceleration().x, 0.0f) << "back to level on letting go";
    // A finger on the right button while the ride is paused steers nothing once it resumes hidden.
    in.touchDown(2, ride.onScreen("UIWorld/RideControls/SteerButtons/SteerRight"));
    ride.world.frame(kDt);
    ride.world.frame(kDt);
    EXPECT_TRUE(in.steerButtonHeld(+1));
    // Finger 2 is not lifted before the controls are hidden. The button has to let go on being
    // hidden, or the bike would go on steering with nothing on screen to stop it.
    ride.world.findPath("UIWorld/RideControls")->setActive(false);
    ride.world.frame(kDt);
    EXPECT_FALSE(in.steerButtonHeld(+1)) << "hidden controls let go";
}

// The view's field of view and roll over a second of boosting with the bike leaning right, and
// how many speed streaks show.
struct ViewSample {
    float fieldOfView;
    quat rotation;
    int streaks;
};
// Gives 61 samples, one before the keys go down and one after each of 60 frames, so front() is the
// calm view and back() the view at full effect. Without a main camera the result is empty, which
// the callers check.
std::vector<ViewSample> viewWhileBoostingAndLeaning(bool shake) {
    PlayerSettings p;
    p.cameraShake = shake;
    Ride ride(p);
    std::vector<ViewSample> out;
    Camera* cam = Camera::main(ride.world);
    EXPECT_TRUE(cam);
    if (!cam) return out;
    // Counts only the streaks that are showing. If the effect object is missing the count is 0, so
    // the run with shake on is what proves that streaks exist at all.
    auto streaks = [&] {
        int n = 0;
        if (Object* fx = ride.world.findPath("UIWorld/NitrousScreenFx"))
            for (Object* s : fx->children()) n += s->activeInHierarchy() ? 1 : 0;
        return n;
    };
    out.push_back({cam->fieldOfView, cam->transform().rotation(), streaks()});
    ride.world.input().pressKey("UpArrow");
    ride.world.input().pressKey("RightArrow");
    for (int k = 0; k < 60; ++k) {
        ride.world.frame(kDt);
        out.push_back({cam->fieldOfView, cam->transform().rotation(), streaks()});
    }
    // Read while the ride is alive, because its destructor resets the statics. Without a real
    // boost, a view that stays still would prove nothing.
    EXPECT_GT(playerBIKEControl::isDoubleSpeed, 1.0f) << "the nitrous burns";
    return out;
}

TEST(PlayerSettings, WithShakeOffTheViewNeitherWidensNorSwaysNorStreaksUnderNitrous) {
    // The dot product of two unit quaternions is the cosine of half the angle between them: 0.9999
    // gives about 1.62 degrees. The absolute value is needed because q and -q are the same turn,
    // and the cap at 1 because rounding above it would make acos return NaN.
    auto degreesApart = [](quat a, quat b) { return glm::degrees(2 * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b))))); };
    const std::vector<ViewSample> steady = viewWhileBoostingAndLeaning(false);
    ASSERT_FALSE(steady.empty());
    // Each sample is held against the first, so a view that widened or swayed and then came back
    // within the second is caught too.
    for (const ViewSample& v : steady) {
        EXPECT_EQ(v.fieldOfView, steady.front().fieldOfView);
        EXPECT_LT(degreesApart(v.rotation, steady.front().rotation), 1e-3f);
        EXPECT_EQ(v.streaks, 0);
    }
    const std::vector<ViewSample> felt = viewWhileBoostingAndLeaning(true);
    ASSERT_FALSE(felt.empty());
    EXPECT_EQ(felt.front().fieldOfView, steady.front().fieldOfView) << "the same view before the boost";
    EXPECT_GT(felt.back().fieldOfView, felt.front().fieldOfView + 8) << "widened under nitrous";
    EXPECT_GT(degreesApart(felt.back().rotation, felt.front().rotation), 1.5f) << "swayed with the lean";
    EXPECT_LT(degreesApart(felt.back().rotation, felt.front().rotation), 3.0f) << "but only a little";
    EXPECT_EQ(felt.front().streaks, 0) << "no streaks before the boost";
    EXPECT_GT(felt.back().streaks, 8) << "streaks at the edges under nitrous";
}

// The main menu with its settings screen opened; null if it cannot be.
Object* openSettings(World& world) {
    resetGameStatics();
    std::vector<SceneProblem> problems;
    EXPECT_TRUE(world.scenes().loadBuildList(problems));
    EXPECT_TRUE(world.scenes().loadNow(1, problems));
    world.frame(kDt);
    Object* panel = world.findPath("Canvas/SettingsPanel");
    EXPECT_TRUE(panel);
    if (panel) panel->getComponent<::SettingsScreen>()->show();
    return panel;
}

TEST(PlayerSettings, TheCalibrationRowDrawsTheBikeLeaningAsThePhoneIsHeld) {
    World world;
    ASSERT_TRUE(openSettings(world));
    // The helmet (the last part drawn) against the tyre's contact with the road (the first).
    auto helmetOverTyre = [&](float tilt) {
        world.input().setSensorAcceleration({tilt, 0, -1});
        world.frame(kDt);
        Object* lean = world.findPath("Canvas/SettingsPanel/Rows/calibrate/Lean");
        EXPECT_TRUE(lean && lean->children().size() > 3);
        if (!lean || lean->children().size() < 3) return vec2(0);
        auto at = [&](size_t k) { return lean->children()[k]->getComponent<RectTransform>()->anchoredPosition; };
        return at(lean->children().size() - 1) - at(1);  // 0 is the road
    };
    struct Case {
        float tilt, roll;  // degrees, positive to the right
    };
    // The lean is 30 degrees per unit of tilt, so 0.5 gives 15. A tilt of -3 would give -90 but is
    // held at -45. It comes last because the text check after the loop reads its value.
    for (const Case& c : {Case{0, 0}, Case{0.5f, 15}, Case{-0.5f, -15}, Case{1, 30}, Case{-3, -45}}) {
        const vec2 d = helmetOverTyre(c.tilt);
        // x is passed first so that the angle is measured from upright and grows to the right. An
        // upright (0, 45) gives 0, and (22.5, 39) gives 30.
        EXPECT_NEAR(glm::degrees(std::atan2(d.x, d.y)), c.roll, 0.5f) << "tilt " << c.tilt;
        EXPECT_NEAR(glm::length(d), 45.0f, 0.1f) << "the bike keeps its size";
    }
    // The number is not held as the drawing is: it shows the full -3.00 while the bike stops at 45
    // degrees.
    EXPECT_EQ(world.findPath("Canvas/SettingsPanel/Rows/calibrate/Value")->getComponent<Text>()->text, "-3.00") << "the tilt the bike sees, as a number too";
    PlayerSettings::current() = {};
    resetGameStatics();
}

// The first-person view is looked up in the camera rig and not written as a number, so the row's
// wording and the rig cannot drift apart unnoticed.
TEST(PlayerSettings, TheStartingViewRowNamesFirstPersonOnlyForTheViewFromTheHandlebars) {
    // The view the camera rig places ahead of the rider is the one seen from the bike itself.
    int fromTheBike = -1;
    {
        World world;
        resetGameStatics();
        std::vector<SceneProblem> problems;
        ASSERT_TRUE(world.scenes().loadBuildList(problems));
        ASSERT_TRUE(world.scenes().loadNow(2, problems));
        world.frame(kDt);
        auto* rig = world.findObjectOfType<BIKECamera>();
        ASSERT_TRUE(rig);
        // A positive z offset puts the camera ahead of the rider. The -1 set before the loop
        // remains if no view does, and the check below then stops the test.
        for (size_t v = 0; v < rig->OffectTypes.size(); ++v)
            if (rig->OffectTypes[v].z > 0) fromTheBike = int(v);
        ASSERT_GE(fromTheBike, 0);
    }
    World world;
    Object* panel = openSettings(world);
    ASSERT_TRUE(panel);
    for (int view = 0; view < 4; ++view) {
        PlayerSettings::current().cameraView = view;
        // The row's text is made when the screen is shown, so the screen is shown again after each
        // change of the setting behind it.
        panel->getComponent<::SettingsScreen>()->show();
        const std::string text = panel->findChild("Rows/view/Value")->getComponent<Text>()->text;
        // Either language is accepted, since the test does not fix which one the screen uses.
        const bool named = text.find("first person") != std::string::npos || text.find("第一人称") != std::string::npos;
        EXPECT_EQ(named, view == fromTheBike) << "view " << view << ": " << text;
    }
    PlayerSettings::current() = {};
    resetGameStatics();
}

TEST(PlayerSettings, TheSettingsScreenFitsOnEveryScreenShape) {
    struct Case {
        int width, height;
        const char* shape;
    };
    // The height stays at 720 and only the width changes: 960 / 720 is 4:3 and 1560 / 720 is
    // 19.5:9. The narrowest shape leaves the least room for the rows.
    for (const Case& c : {Case{960, 720, "4:3"}, Case{1280, 720, "16:9"}, Case{1560, 720, "19.5:9"}, Case{1680, 720, "21:9"}}) {
        WorldOptions options;
        options.width = c.width;
        options.height = c.height;
        World world(options);
        Object* panel = openSettings(world);
        ASSERT_TRUE(panel);
        world.frame(kDt);
        // The outermost widgets of the screen: the first and last row labels and buttons, the title.
        for (const char* path : {"Title", "Rows/music/Label", "Rows/calibrate/Label", "Rows/view/Plus", "Rows/ghost/Plus", "Reset", "Back"}) {
            Object* o = panel->findChild(path);
            ASSERT_TRUE(o) << path;
            // The rectangle holds its corner in x and y and its size in z and w, so x + z and y +
            // w are the far edges. Those get 0.01 of a pixel for rounding.
            const vec4 r = o->getComponent<RectTransform>()->screenRect();
            EXPECT_GE(r.x, 0) << c.shape << " " << path;
            EXPECT_GE(r.y, 0) << c.shape << " " << path;
            EXPECT_LE(r.x + r.z, float(c.width) + 0.01f) << c.shape << " " << path;
            EXPECT_LE(r.y + r.w, float(c.height) + 0.01f) << c.shape << " " << path;
        }
    }
    resetGameStatics();
}

// The screen hands a change to the file's writer and goes on; a change the file cannot take is
// said to the player once and tried again until it is written.
TEST(PlayerSettings, AChangeThatCannotBeSavedIsToldOnceAndSavedWhenItCan) {
    Folder f("settings-unsaved");
    const fs::path folder = f.file().parent_path();
    // A regular file takes the folder's place, so no settings file can be made beneath it. Unlike
    // a folder without write permission, this also stops a test run as root.
    fs::remove_all(folder);
    std::ofstream(folder) << "a file where the settings folder belongs";
    World world;
    Object* panel = openSettings(world);
    ASSERT_TRUE(panel);
    // Points the writer into this test's folder before the first change, as each change is saved
    // to filePath().
    PlayerSettings::filePath() = f.file().string();
    auto* screen = panel->getComponent<::SettingsScreen>();
    for (int change = 0; change < 3; ++change) {
        screen->Change("music-");
        // Waiting after each change makes three separate failed saves. Changes in quick succession
        // might otherwise be joined into one try, and a single message would then prove little.
        EXPECT_FALSE(PlayerSettings::finishSaving(30));
        world.frame(kDt);
    }
    size_t told = 0;
    // Counts log lines that report a message to the player, in either language, so other log lines
    // about the failed saves do not add to the count.
    for (const auto& line : world.log().lines())
        if (line.text.find("told the player") != std::string::npos && (line.text.find("settings could not be saved") != std::string::npos || line.text.find("设置暂时无法保存") != std::string::npos))
            ++told;
    EXPECT_EQ(told, 1u) << "once for the run of failures";
    // Three steps of 10 down from 100. The game uses the new volume even though none of them has
    // reached the file.
    EXPECT_EQ(PlayerSettings::current().musicVolume, 70) << "every change is in use at once";

    // The folder can be made again: the writer's next try saves the newest settings.
    fs::remove(folder);
    // No new change is made here and the folder is not put back by hand: the settings still
    // waiting must be tried again, and the save has to create the folder itself.
    EXPECT_TRUE(PlayerSettings::finishSaving(30));
    EXPECT_EQ(nlohmann::json::parse(read(f.file()))["musicVolume"], 70);
    PlayerSettings::current() = {};
    resetGameStatics();
}

}  // namespace
}  // namespace ls
