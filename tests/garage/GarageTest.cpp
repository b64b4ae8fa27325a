// The garage's object menu as the player presses it, in the real scene: the looks its items take
// on a press and give back on a release, and which presses make the click sound.
#include "common/GameStatics.h"
#include "core/TotalCoins.h"
#include "garage/BIKESelection.h"
#include "platform/Object.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60;

struct Garage : ::testing::Test {
    std::unique_ptr<ls::World> w;

    void SetUp() override {
        resetGameStatics();
        ls::WorldOptions o;
        o.width = 1280;
        o.height = 720;
        w = std::make_unique<ls::World>(o);
        std::vector<ls::SceneProblem> problems;
        ASSERT_TRUE(w->scenes().loadBuildList(problems));
        w->store().SetInt("TotalCoins", 5000);
        w->scenes().loadScene("garage");
        ASSERT_EQ(w->scenes().currentName(), "garage");
        frames(2);
    }
    void TearDown() override {
        w.reset();
        resetGameStatics();
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) w->frame(kFrame);
    }
    ls::Object& at(const std::string& path) {
        ls::Object* o = w->findPath(path);
        EXPECT_TRUE(o) << path;
        return *o;
    }
    // Where the interface camera sees an object.
    ls::vec2 screenOf(const std::string& path) {
        auto* cam = at("GarageUI/UICamera").getComponent<ls::Camera>();
        ls::vec3 p = cam->worldToScreenPoint(at(path).transform().position());
        return {p.x, p.y};
    }
    void press(ls::vec2 p) {
        w->input().pointerMove(p);
        w->input().pointerDown(p);
        frames(1);
    }
    void release(ls::vec2 p) {
        w->input().pointerMove(p);
        w->input().pointerUp(p);
        frames(1);
    }
    void tap(const std::string& path) {
        press(screenOf(path));
        release(screenOf(path));
    }
    std::string look(const std::string& path) {
        auto* r = at(path + "/Face").getComponent<ls::Renderer>();
        auto tex = r ? r->material().mainTexture : nullptr;
        return tex ? tex->name : "";
    }
    int clicks() {
        int n = 0;
        for (const char* s : {"SoundController/Shared0", "SoundController/Shared1"})
            n += at(s).getComponent<ls::AudioSource>()->playCount();
        return n;
    }
};

TEST_F(Garage, APressedItemDraggedOffAndReleasedStaysPressedAndOpensNothing) {
    const ls::vec2 store = screenOf("GarageUI/MainItems/Column/Store");
    press(store);
    EXPECT_EQ(look("GarageUI/MainItems/Column/Store"), "garageBtnDown");
    EXPECT_EQ(look("GarageUI/MainItems/Column/Play"), "garageBtnUp");
    w->input().pointerMove(store + ls::vec2(40, 0));
    frames(1);
    release(store + ls::vec2(40, 0));
    EXPECT_EQ(look("GarageUI/MainItems/Column/Store"), "garageBtnDown");
    EXPECT_FALSE(at("GarageUI/Store").activeSelf());
    EXPECT_TRUE(at("GarageUI/MainItems").activeSelf());

    // A still press and release restores every look and opens the store.
    tap("GarageUI/MainItems/Column/Store");
    EXPECT_EQ(look("GarageUI/MainItems/Column/Store"), "garageBtnUp");
    EXPECT_TRUE(at("GarageUI/Store").activeSelf());
}

TEST_F(Garage, ABikeSelectionReleaseAnywhereRestoresEveryLook) {
    tap("GarageUI/MainItems/Column/Play");
    ASSERT_TRUE(at("GarageUI/BikeSelection").activeSelf());
    press(screenOf("GarageUI/BikeSelection/next"));
    EXPECT_EQ(look("GarageUI/BikeSelection/next"), "garageBtnDown");
    EXPECT_EQ(look("GarageUI/BikeSelection/previous"), "garageBtnUp");
    release({4, 4});  // off every item
    for (const char* b : {"next", "previous", "play", "wwq"})
        EXPECT_EQ(look(std::string("GarageUI/BikeSelection/") + b), "garageBtnUp") << b;
    EXPECT_EQ(BIKESelection::BIKEIndex, 0) << "a release off the item does not page";

    // "wwq" takes the pressed look and does nothing on release.
    tap("GarageUI/BikeSelection/wwq");
    EXPECT_EQ(BIKESelection::BIKEIndex, 0);
    EXPECT_TRUE(at("GarageUI/BikeSelection").activeSelf());
}

TEST_F(Garage, WhichPressesClick) {
    struct Case {
        const char* open;  // main item that opens the screen, or null
        const char* item;
        int clicks;        // on press and release together
    };
    const Case cases[] = {
        {nullptr, "GarageUI/MainItems/Column/more", 1},
        {"GarageUI/MainItems/Column/Play", "GarageUI/BikeSelection/InfoPanel", 1},  // not an item, still a click
        {"GarageUI/MainItems/Column/Play", "GarageUI/BikeSelection/wwq", 1},
        {"GarageUI/MainItems/Column/Store", "GarageUI/Store/BuyNitrous", 1},
        {"GarageUI/MainItems/Column/Store", "GarageUI/Store/BuyMagnet", 1},
        {"GarageUI/MainItems/Column/Store", "GarageUI/Store/OkayBtn", 0},
        {"GarageUI/MainItems/Column/Store", "GarageUI/Store/BackBtn", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        SetUp();
        if (c.open) tap(c.open);
        frames(30);  // let the opening click die away
        const int before = clicks();
        tap(c.item);
        EXPECT_EQ(clicks() - before, c.clicks);
    }
}

TEST_F(Garage, TheBackButtonOfTheShopShowsItsPressedLookWithoutASound) {
    tap("GarageUI/MainItems/Column/Store");
    frames(30);
    const int before = clicks();
    press(screenOf("GarageUI/Store/BackBtn"));
    EXPECT_EQ(look("GarageUI/Store/BackBtn"), "garageBtnDown");
    EXPECT_EQ(clicks(), before);
    release({4, 4});
    EXPECT_EQ(look("GarageUI/Store/BackBtn"), "garageBtnUp");
    EXPECT_TRUE(at("GarageUI/Store").activeSelf());
}

TEST_F(Garage, TheFreeCoinsPanelClicksOnEveryHitAndOnlyBackLeavesIt) {
    w->store().SetInt("TotalCoins", 0);
    TotalCoins::staticInstance->UpdateCoins();
    tap("GarageUI/MainItems/Column/Play");
    tap("GarageUI/BikeSelection/next");
    tap("GarageUI/BikeSelection/buyBIKE");
    ASSERT_TRUE(at("GarageUI/FreeCoins").activeSelf());
    frames(30);
    int before = clicks();
    tap("GarageUI/FreeCoins/Download");
    EXPECT_EQ(clicks() - before, 1);
    EXPECT_TRUE(at("GarageUI/FreeCoins").activeSelf());
    frames(30);
    before = clicks();
    tap("GarageUI/FreeCoins/BACK");
    EXPECT_EQ(clicks() - before, 1);
    EXPECT_FALSE(at("GarageUI/FreeCoins").activeSelf());
    EXPECT_TRUE(at("GarageUI/BikeSelection").activeSelf());
}

}  // namespace
