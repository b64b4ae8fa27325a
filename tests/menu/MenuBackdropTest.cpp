// The main menu's backdrop shows the chosen vehicle model and only that one, from the first frame,
// following a new choice at once; and the menu scene puts one there with its rider.
#include "common/GameStatics.h"
#include "core/RunSettings.h"
#include "menu/MenuBackdrop.h"
#include "platform/World.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuBackdrop, ShowsTheChosenVehicleModelOnlyAndFollowsANewChoice) {
    resetGameStatics();
    ls::World w;
    ls::Object& holder = w.createObject("Backdrop");
    std::vector<ls::Object*> models;
    for (int k = 0; k < 3; ++k) models.push_back(&w.createObject("Model" + std::to_string(k), &holder));
    RunSettings::Quads = 2;
    auto& backdrop = holder.addComponent<MenuBackdrop>();
    for (ls::Object* m : models) backdrop.models.push_back(m);
    backdrop.onEnable();
    for (int choice : {2, 0, 1}) {
        RunSettings::Quads = choice;
        w.frame(1.0f / 60);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(models[size_t(k)]->activeSelf(), k == choice) << "chosen " << choice;
    }
    resetGameStatics();
}

TEST(MenuBackdrop, TheMainMenuStandsTheChosenVehicleWithItsRiderBehindItsButtons) {
    resetGameStatics();
    ls::World w;
    std::vector<ls::SceneProblem> problems;
    ASSERT_TRUE(w.scenes().loadBuildList(problems));
    ASSERT_TRUE(w.scenes().loadNow(1, problems));
    for (int k = 0; k < 120; ++k) w.frame(1.0f / 60);
    ls::Object* shown = w.findPath("Backdrop/Turntable/Model0");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->activeInHierarchy()) << "the first vehicle model is the chosen one on a fresh start";
    EXPECT_TRUE(shown->findChild("Rider")) << "with its rider";
    EXPECT_FALSE(w.findPath("Backdrop/Turntable/Model1")->activeSelf());
    resetGameStatics();
}

}  // namespace
