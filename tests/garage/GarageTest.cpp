// The garage's object menu as the player presses it, in the real scene: the looks its items take
// on a press and give back on a release, and which presses make the click sound.
#include "common/GameStatics.h"
#include "core/TotalCoins.h"
#include "garage/BIKESelection.h"
#include "menu/MainMenu.h"
#include "platform/Config.h"
#include "platform/Log.h"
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

#include <cstdint>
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

// A store that notes every write made outside a group (each would be a commit of its own).
struct GroupWatch : ls::SettingsStore {
    std::vector<std::string> loose;
    int groups = 0;
    void SetInt(const std::string& key, std::int32_t value) override {
        SettingsStore::SetInt(key, value);
        if (grouped_ == 0) loose.push_back(key);
    }
    void groupEnded() override { ++groups; }
};

// Every purchase: the bike selection's, the item shop's (nitrous, magnet levels) and the main
// menu's vehicle browser. The item and its price are one commit, so a kill between them cannot
// leave the item without its coins taken.
TEST_F(Garage, EveryPurchaseWritesTheItemAndItsPriceAsOneCommit) {
    auto watching = std::make_unique<GroupWatch>();
    GroupWatch* s = watching.get();
    s->SettingsStore::SetInt("TotalCoins", 50000);
    s->SettingsStore::SetInt("coins", 50000);
    w->setStore(std::move(watching));
    TotalCoins::staticInstance->UpdateCoins();

    tap("GarageUI/MainItems/Column/Play");
    tap("GarageUI/BikeSelection/next");
    tap("GarageUI/BikeSelection/buyBIKE");
    ASSERT_TRUE(at("GarageUI/BuyPopup").activeSelf());
    tap("GarageUI/BuyPopup/YES");
    EXPECT_EQ(s->GetInt("isBIKE1Purchased"), 1);
    EXPECT_LT(s->GetInt("TotalCoins"), 50000);
    EXPECT_EQ(s->groups, 1);

    w->scenes().loadScene("garage");
    frames(2);
    tap("GarageUI/MainItems/Column/Store");
    const int coins = s->GetInt("TotalCoins");
    tap("GarageUI/Store/BuyNitrous");
    tap("GarageUI/Store/BuyMagnet");
    EXPECT_EQ(s->GetInt("NitrousCount"), 1);
    EXPECT_EQ(s->GetInt("MagnetCount"), 1);
    EXPECT_LT(s->GetInt("TotalCoins"), coins);
    EXPECT_EQ(s->groups, 3);

    w->scenes().loadScene("mainMenu");
    frames(2);
    auto* menu = w->findObjectOfType<MainMenu>();
    ASSERT_TRUE(menu);
    MainMenu::Quads = 1;
    menu->Buy_button();
    EXPECT_LT(s->GetInt("coins"), 50000);
    EXPECT_EQ(s->groups, 4);
    for (const std::string& key : s->loose)
        EXPECT_TRUE(key != "TotalCoins" && key != "coins" && key.find("Purchased") == std::string::npos && key != "NitrousCount" &&
                    key != "MagnetCount")
            << key << " was written on its own";
}

// Developer shortcuts on: Q on the bike selection erases every stored value only when pressed
// again in time, as F8 in a run does; the first press says what the second would do.
TEST_F(Garage, TheEraseKeyOnTheBikeSelectionAsksFirst) {
    w->config().set("developerShortcuts", "true");
    w->store().SetInt("NitrousCount", 7);
    w->store().SetInt("highwayt", 5);
    tap("GarageUI/MainItems/Column/Play");
    auto tapKey = [&](const char* key) {
        w->input().pressKey(key);
        frames(1);
        w->input().releaseKey(key);
        frames(1);
    };
    const std::uint64_t mark = w->log().written();
    tapKey("Q");
    EXPECT_EQ(w->store().GetInt("TotalCoins"), 5000) << "the first press only asks";
    EXPECT_EQ(w->store().GetInt("highwayt"), 5);
    bool asked = false;
    for (const auto* line : w->log().since(mark)) asked |= line->text.find("再按一次 Q") != std::string::npos;
    EXPECT_TRUE(asked);
    tapKey("Q");
    EXPECT_TRUE(w->store().values().empty()) << "the second press in time erases";
}

}  // namespace
