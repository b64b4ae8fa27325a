// A small headless run for the tests of this folder: a world with a scripted host, helpers to make
// objects and widgets, and the process-wide values put back before and after every test.
#pragma once

#include "common/GameStatics.h"
#include "core/TotalCoins.h"
#include "garage/BIKESelection.h"
#include "menu/MainMenu.h"
#include "sound/SoundController.h"
#include "host/ADManager.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "platform/audio/Audio.h"
#include "platform/scene/SceneManager.h"
#include "platform/World.h"
#include "platform/host/ScriptedHost.h"
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"
#include "rider/BIKECamera.h"
#include "rider/NitrousIndicator.h"
#include "rider/StopTyreSript.h"
#include "rider/coinControl.h"
#include "rider/playerBIKEControl.h"
#include "hud/EndScoreDisplayer.h"
#include "hud/GameDesign.h"
#include "run/GamePlayController.h"
#include "hud/UIControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <memory>
#include <string>

/// Runs one action inside the next frame's updates, as a button or a key handler would.
class DuringFrame : public ls::Behaviour {
    LS_COMPONENT(DuringFrame)
public:
    std::function<void()> action;
    void update() override {
        if (auto f = std::exchange(action, nullptr)) f();
    }
};

/// A small assets folder whose build list has four marker scenes (indices 0..3).
std::string runTestAssets();

// The run suites start with a full missile rack and reserve, as a run in progress has them.
inline void resetRunStatics() {
    resetGameStatics();
    playerBIKEControl::MissilesAmmo = 5;
    NitrousIndicator::NitrousCount = 100;
}

struct RunTest : ::testing::Test {
    static constexpr float kFrame = 1.0f / 60;

    std::unique_ptr<ls::World> world = std::make_unique<ls::World>(options());
    ls::World& w = *world;

    static ls::WorldOptions options() {
        ls::WorldOptions o;
        o.assetsRoot = runTestAssets();
        return o;
    }
    /// Runs `fn` during the next frame (scene loads then wait for the frame's end, as in the game).
    void duringFrame(std::function<void()> fn) {
        auto& o = w.createObject("DuringFrame");
        o.setPersistent(true);
        o.addComponent<DuringFrame>().action = std::move(fn);
        frames(1);
        w.destroy(o);
    }
    ls::ScriptedHost* host = nullptr;

    void SetUp() override {
        resetRunStatics();
        auto h = std::make_unique<ls::ScriptedHost>();
        host = h.get();
        w.setHost(std::move(h));
    }
    void TearDown() override {
        world.reset();
        resetRunStatics();
    }

    void frames(int n) {
        for (int k = 0; k < n; ++k) w.frame(kFrame);
    }
    /// Runs whole frames for `s` seconds of real time.
    void seconds(float s) { frames(int(std::lround(s / kFrame))); }

    ls::Object& obj(const std::string& name, ls::Object* parent = nullptr, bool active = true) {
        ls::Object& o = w.createObject(name, parent);
        o.setActive(active);
        return o;
    }
    ls::Text& text(const std::string& name) { return obj(name).addComponent<ls::Text>(); }

    int hostCalls(const std::string& method) const {
        int n = 0;
        for (auto& c : host->calls) n += c.method == method;
        return n;
    }
    bool logged(const std::string& fragment) const { return w.log().contains(fragment); }
};
