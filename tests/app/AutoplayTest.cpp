// The autoplay bot finds a panel's keyboard shortcut wherever it shows: under an object switched
// on later, on a button made later, and not on one that is gone.
#include "Autoplay.h"

#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDt = 1.0f / 60;

// Runs frames until the bot presses Return (true) or `frames` pass.
bool pressesReturnWithin(Autoplay& bot, ls::World& world, int frames) {
    for (int k = 0; k < frames; ++k) {
        bot.beforeFrame();
        world.frame(kDt);
        if (world.input().getKeyDown("Return")) return true;
    }
    return false;
}

ls::Object& panel(ls::World& world, const char* name, ls::Object* parent = nullptr) {
    ls::Object& o = world.createObject(name, parent);
    o.addComponent<ls::Button>().shortcutKey = "Return";
    return o;
}

TEST(Autoplay, PressesAPanelsShortcutOnlyWhileThePanelShows) {
    ls::World world;
    Autoplay bot(world);
    ls::Object& menu = world.createObject("menu");
    menu.setActive(false);
    panel(world, "go", &menu);
    EXPECT_FALSE(pressesReturnWithin(bot, world, 5)) << "hidden under an inactive parent";

    menu.setActive(true);  // shown without any change to the tree
    EXPECT_TRUE(pressesReturnWithin(bot, world, 2));

    world.destroy(menu);
    EXPECT_FALSE(pressesReturnWithin(bot, world, 60)) << "gone with its parent";

    panel(world, "later");
    EXPECT_TRUE(pressesReturnWithin(bot, world, 2)) << "a button made after the bot looked";
}

}  // namespace
