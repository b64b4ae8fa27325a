// The player's settings: the file they live in and what each of them changes in the game.
#include "App.h"

#include "core/PlayerSettings.h"
#include "frontend/MainMenu.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/host/ScriptedHost.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "rider/playerBIKEControl.h"

#include "../common/GameStatics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ls {
namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for one test, with XDG_CONFIG_HOME pointed into it.
struct Folder {
    fs::path root;
    std::string oldConfig;
    bool hadConfig = false;
    explicit Folder(const std::string& name) : root(fs::path(::testing::TempDir()) / name) {
        fs::remove_all(root);
        fs::create_directories(root / "config" / "lanesplitter");
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig = true, oldConfig = c;
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }
    ~Folder() {
        hadConfig ? (void)::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1) : (void)::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root);
        PlayerSettings::current() = {};
        PlayerSettings::filePath().clear();
    }
    fs::path file() const { return root / "config" / "lanesplitter" / "settings.json"; }
};

PlayerSettings loadFrom(const std::string& text) {
    Config c;
    std::string error;
    EXPECT_TRUE(c.loadText(text, "test.json", error)) << error;
    return PlayerSettings::fromConfig(c);
}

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
    EXPECT_EQ(loadFrom("{}"), PlayerSettings{});
}

TEST(PlayerSettings, ASavedFileReadsBackTheSameAndKeepsMembersItDoesNotKnow) {
    Folder f("settings-round-trip");
    std::ofstream(f.file()) << R"({"region": "CN", "developerShortcuts": true, "futureOption": "kept", "musicVolume": 10})";
    PlayerSettings p;
    p.musicVolume = 35;
    p.effectsVolume = 0;
    p.steering = PlayerSettings::Steering::Buttons;
    p.tiltSensitivity = 1.75f;
    p.deadZone = 0.1f;
    p.tiltNeutral = -0.2f;
    p.cameraView = 1;
    p.cameraShake = false;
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
    EXPECT_EQ(c.get("region"), "CN");
    EXPECT_EQ(c.get("futureOption"), "kept");
    EXPECT_TRUE(c.getBool("developerShortcuts"));

    // Back to automatic: the language member goes, so the host's answer decides again.
    p.language = "auto";
    ASSERT_TRUE(p.save(f.file().string(), error)) << error;
    EXPECT_FALSE(nlohmann::json::parse(read(f.file())).contains("language"));
}

TEST(PlayerSettings, ValuesAreHeldToTheRangesTheScreenOffers) {
    struct Case {
        const char* json;
        PlayerSettings want;
    };
    auto with = [](auto change) {
        PlayerSettings p;
        change(p);
        return p;
    };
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
    PlayerSettings::fromConfig(c, &notes);
    EXPECT_NE(notes.find("\"tiltSensitivity\" = 5 is held to 2"), std::string::npos) << notes;
}

TEST(PlayerSettings, ADamagedFileIsReportedTheDefaultsHoldAndSavingKeepsItAside) {
    Folder f("settings-damaged");
    const std::string damaged = R"({"musicVolume": 20, "tiltSensitivity": )";
    std::ofstream(f.file()) << damaged;
    const fs::path db = f.root / "saves.db";
    {
        World world;
        auto store = SettingsStore::open(db.string(), world.log());
        store->SetInt("coins", 1234);
        world.setStore(std::move(store));
        world.setHost(std::make_unique<ScriptedHost>());
        std::string error;
        ASSERT_TRUE(loadSettings(world, "", error)) << error;
        EXPECT_TRUE(world.log().contains("settings file " + f.file().string()));
        EXPECT_EQ(PlayerSettings::current(), PlayerSettings{});
        EXPECT_EQ(read(f.file()), damaged) << "nothing is written until the player changes a setting";

        PlayerSettings::current().musicVolume = 60;
        ASSERT_TRUE(PlayerSettings::current().save(PlayerSettings::filePath(), error)) << error;
        EXPECT_EQ(world.store().GetInt("coins", 0), 1234) << "the saves are not touched";
    }
    EXPECT_EQ(read(f.file().string() + ".damaged"), damaged);
    Config c;
    std::string error;
    ASSERT_TRUE(c.loadFile(f.file().string(), error)) << error;
    EXPECT_EQ(PlayerSettings::fromConfig(c).musicVolume, 60);
}

TEST(PlayerSettings, SensitivityScalesTheTiltTheBikeSeesAndCalibrationMovesLevel) {
    struct Case {
        float sensitivity, neutral, deadZone, raw, seen;
    };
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
    for (const char* key : {"J", "LeftArrow", "A"}) {
        in.pressKey(key);
        for (int k = 0; k < 30; ++k) in.beginFrame(kDt);
        EXPECT_FLOAT_EQ(in.acceleration().x, -1.0f) << key;
        in.releaseKey(key);
        for (int k = 0; k < 30; ++k) in.beginFrame(kDt);
    }
    in.pressKey("L");
    for (int k = 0; k < 30; ++k) in.beginFrame(kDt);
    EXPECT_FLOAT_EQ(in.acceleration().x, 1.0f);
}

// The camera's path for a second after the rider runs into a car.
std::vector<vec3> cameraAfterCrash(bool shake, int* rumbles = nullptr) {
    resetGameStatics();
    ::MainMenu::timed = true;
    ::MainMenu::CurrentLevel = 1;
    PlayerSettings::current().cameraShake = shake;
    World world;
    std::vector<SceneProblem> problems;
    EXPECT_TRUE(world.scenes().loadBuildList(problems));
    EXPECT_TRUE(world.scenes().loadNow(2, problems));
    world.frame(kDt);
    world.input().pressKey("Return");
    world.frame(kDt);
    world.input().releaseKey("Return");
    for (int k = 0; k < 30; ++k) world.frame(kDt);
    Object* rider = world.findWithTag("Player");
    playerBIKEControl* control = rider ? rider->getComponent<playerBIKEControl>() : nullptr;
    EXPECT_TRUE(control && rider);
    std::vector<vec3> path;
    if (!control) return path;
    Collision hit;
    hit.tag = "trafficCar";
    control->onCollisionEnter(hit);
    Camera* cam = Camera::main(world);
    for (int k = 0; k < 60; ++k) {
        world.frame(kDt);
        path.push_back(cam->object().transform().position());
    }
    if (rumbles) *rumbles = world.input().rumbleCount();
    resetGameStatics();
    PlayerSettings::current() = {};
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
    EXPECT_GT(shaken, still * 2);
}

}  // namespace
}  // namespace ls
