/*
 * Follows the results screen from the moment the game-end menu is activated. open() puts the run's
 * coins and distance into the static counters and then shows the menu, which banks the coins at
 * once and starts a timed sequence. The coins count up first, then the distance, with a ticking
 * sound, and last come the buttons and the advertisement hook. Tests step through this with
 * seconds(), so their waits are tied to the length of each stage. Stored totals and the level have
 * to be in place before open().
 */
#include "run/RunFixture.h"

#include "platform/audio/AudioSource.h"

namespace {

// The game-end menu, inactive until the run ends, with the results screen on it.
struct Results : RunTest {
    ls::Object* menu = nullptr;
    EndScoreDisplayer* end = nullptr;
    ls::Text *coinsText, *distanceText, *bestText;
    ls::Object *sticker, *playAgain0, *playAgain1, *mainMenuGroup, *bg;
    ls::AudioSource* tick = nullptr;

    void SetUp() override {
        RunTest::SetUp();
        auto& s = obj("Sound");
        auto& sc = s.addComponent<SoundController>();
        bg = &obj("BgSounds");
        sc.BgSoundsObj = bg;
        SoundController::Static = &sc;

        menu = &obj("GameEndMenu", nullptr, false);
        coinsText = &obj("coins", menu).addComponent<ls::Text>();
        distanceText = &obj("distance", menu).addComponent<ls::Text>();
        bestText = &obj("best", menu).addComponent<ls::Text>();
        sticker = &obj("NewSticker", menu, false);
        playAgain0 = &obj("PlayAgain", menu, false);
        // A known starting point, so a test can tell whether the results screen moved the group.
        playAgain0->addComponent<ls::RectTransform>().anchoredPosition = {10, 10};
        playAgain1 = &obj("PlayAgain2", menu, false);
        mainMenuGroup = &obj("Home", menu, false);
        auto& ticking = obj("Coinsound", menu);
        tick = &ticking.addComponent<ls::AudioSource>();
        // Without this, waking the menu could start the source by itself and add a play that is
        // not a tick.
        tick->playOnAwake = false;
        tick->clip = std::make_shared<ls::AudioClip>();
        tick->clip->samples.assign(441, 0);
        end = &menu->addComponent<EndScoreDisplayer>();
        end->coinsText = coinsText;
        end->distancetext = distanceText;
        end->bestDistanceText = bestText;
        end->NewSticker = sticker;
        end->playagain = {playAgain0, playAgain1};
        end->mainmenu = {mainMenuGroup};
        end->Coinsound = tick;
    }
    // The counters are set before the menu is activated because EndScoreDisplayer banks them as
    // soon as it wakes.
    void open(int coins, int distance) {
        GamePlayController::collectedCoinsCounts = coins;
        GamePlayController::distanceTravelled = distance;
        menu->setActive(true);
    }
};

TEST_F(Results, BanksTheRunAndCountsCoinsThenDistanceUp) {
    w.store().SetInt("TotalCoins", 50);
    open(20, 37);
    // The 50 stored and the 20 from the run are banked before the count-up starts, while the text
    // still shows 0.
    EXPECT_EQ(w.store().GetInt("TotalCoins"), 70);
    EXPECT_EQ(coinsText->text, "0");
    EXPECT_FALSE(bg->activeSelf());
    seconds(0.15f);
    EXPECT_EQ(coinsText->text, "20");
    seconds(0.5f);
    EXPECT_NE(distanceText->text, "37m") << "the distance is still counting";
    seconds(0.6f);
    EXPECT_EQ(distanceText->text, "37m");
    // The best value follows the coins and not the distance: it shows 20, although the distance
    // was 37.
    EXPECT_EQ(bestText->text, "20");
    EXPECT_FALSE(mainMenuGroup->activeSelf());
    seconds(0.6f);
    EXPECT_TRUE(mainMenuGroup->activeSelf());
}

// The key "BestDistance" holds a coin record. Equalling it, as with 20 against 20, earns no badge,
// and neither does 0 against 0; 21 against 20 does.
TEST_F(Results, TheBadgeShowsOnlyAboveTheStoredRecord) {
    struct Case {
        int stored, coins;
        bool record;
    } cases[] = {{20, 20, false}, {20, 21, true}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", run " + std::to_string(c.coins));
        // Activating a menu that is already active would do nothing, so it is closed before each
        // case to make the results run again.
        menu->setActive(false);
        sticker->setActive(false);
        w.store().SetInt("BestDistance", c.stored);
        w.store().SetInt("TotalCoins", 0);
        open(c.coins, 10);
        seconds(2.5f);
        EXPECT_EQ(sticker->activeSelf(), c.record);
        EXPECT_EQ(w.store().GetInt("BestDistance"), std::max(c.stored, c.coins));
        EXPECT_EQ(bestText->text, std::to_string(std::max(c.stored, c.coins)));
        EXPECT_EQ(w.store().GetInt("TotalCoins"), c.coins);
    }
}

// The first level moves the group when endless is off, and endless moves it at level 3 and at
// level 0 alike. The position is put back before each case so that an earlier move cannot pass for
// a new one.
TEST_F(Results, ThePlayAgainGroupMovesForTheFirstLevelAndEndlessOnly) {
    struct Case {
        int level;
        bool endless;
        bool moved;
    } cases[] = {{1, false, true}, {2, false, false}, {6, false, false}, {3, true, true}, {0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.endless ? " endless" : ""));
        MainMenu::CurrentLevel = c.level;
        MainMenu::endless = c.endless;
        menu->setActive(false);
        playAgain0->setActive(false);
        playAgain1->setActive(false);
        playAgain0->getComponent<ls::RectTransform>()->anchoredPosition = {10, 10};
        open(3, 5);
        seconds(2.5f);
        EXPECT_TRUE(playAgain0->activeSelf());
        EXPECT_TRUE(playAgain1->activeSelf()) << "the group is shown in every case";
        EXPECT_EQ(playAgain0->getComponent<ls::RectTransform>()->anchoredPosition,
                  c.moved ? ls::vec2(55.5f, -75) : ls::vec2(10, 10));
    }
}

// The first button goes 40 along its own x. The second goes 40 the other way along its own x, and
// as that axis points to -z, it ends at z = +40.
TEST_F(Results, NudgesTheButtonsSidewaysAlongTheirOwnAxes) {
    auto& again = obj("againButton");
    auto& home = obj("homeButton");
    home.transform().setEulerAngles({0, 90, 0});  // its own x points along the world's -z
    end->playAgainButton = &again;
    end->mainMenuButton = &home;
    open(1, 1);
    EXPECT_NEAR(again.transform().position().x, 40, 1e-3);
    EXPECT_NEAR(home.transform().position().z, 40, 1e-3);
    EXPECT_NEAR(home.transform().position().x, 0, 1e-3);
}

// At least 8 ticks fall in the first second. The count taken at 1.3 seconds must still hold two
// seconds later.
TEST_F(Results, TicksUntilShortlyAfterTheDistanceIsCounted) {
    open(5, 5);
    seconds(1.0f);
    const int during = tick->playCount();
    EXPECT_GE(during, 8);
    seconds(0.3f);
    const int after = tick->playCount();
    seconds(2);
    EXPECT_EQ(tick->playCount(), after) << "no ticks long after the count";
}

// The hook fires exactly once, between 1.5 and 2.5 seconds after opening, with a null sender.
TEST_F(Results, RaisesTheFullScreenAdHookWithTheButtons) {
    int raised = 0;
    EndScoreDisplayer::showFullScreenAd.add(this, [&](ls::Object* sender, const ls::EventArgs&) {
        EXPECT_EQ(sender, nullptr);
        ++raised;
    });
    open(1, 1);
    seconds(1.5f);
    EXPECT_EQ(raised, 0);
    seconds(1);
    EXPECT_EQ(raised, 1);
}

}  // namespace
