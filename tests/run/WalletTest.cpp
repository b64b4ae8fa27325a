/*
 * Checks that TotalCoins keeps the coin balance in the world's store and mirrors it in a text
 * label, and that its developer keys work only with developerShortcuts set. Tests build a wallet,
 * run a frame so that it starts, then compare the store, the wallet's count and the label after
 * adding, deducting or erasing.
 */
#include "RunFixture.h"

#include "platform/Config.h"
#include "platform/render/TextMesh.h"

namespace {

struct Wallet : RunTest {
    ls::TextMesh* label = nullptr;
    TotalCoins& wallet() {
        auto& o = obj("Wallet");
        label = &o.addComponent<ls::TextMesh>();
        auto& t = o.addComponent<TotalCoins>();
        t.coinsTxt = label;
        return t;
    }
};

TEST_F(Wallet, FreshStoreReadsZeroAndShowsItOnceStarted) {
    auto& t = wallet();
    EXPECT_EQ(t.getCoinCount(), 0);
    frames(1);
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(TotalCoins::staticInstance.get(), &t);
}

TEST_F(Wallet, SeesCoinsBankedElsewhereBeforeAdding) {
    auto& t = wallet();
    frames(1);
    w.store().SetInt("TotalCoins", 120);  // the results screen banks straight into the store
    t.AddCoins(30);
    EXPECT_EQ(w.store().GetInt("TotalCoins"), 150);
    EXPECT_EQ(t.totalCoins, 150);
    EXPECT_EQ(label->text, "150");
}

TEST_F(Wallet, DeductingMoreThanTheBalanceStoresANegativeBalance) {
    auto& t = wallet();
    frames(1);
    t.AddCoins(20);
    // 20 - 50 gives -30: the balance is not stopped at zero.
    t.deductCoins(50);
    EXPECT_EQ(t.getCoinCount(), -30);
    EXPECT_EQ(label->text, "-30");
}

TEST_F(Wallet, ClearCoinsForgetsEverythingStored) {
    auto& t = wallet();
    frames(1);
    for (const char* key : {"TotalCoins", "isBIKE1Purchased", "highwayt", "Highwayendlesstarget", "coins"})
        w.store().SetInt(key, 7);
    t.ClearCoins();
    // The whole store must be empty, not just the coin balance.
    EXPECT_TRUE(w.store().values().empty());
    EXPECT_EQ(label->text, "0");
}

TEST_F(Wallet, DeveloperKeysDoNothingUnlessTurnedOn) {
    auto& t = wallet();
    frames(1);
    t.AddCoins(5);
    w.store().SetInt("isBIKE2Purchased", 1);
    w.input().pressKey("G");
    w.input().pressKey("D");
    frames(1);
    EXPECT_EQ(t.getCoinCount(), 5);
    EXPECT_EQ(w.store().GetInt("isBIKE2Purchased"), 1);

    // Both keys go up first, so that the G below is a new press.
    w.input().releaseKey("G");
    w.input().releaseKey("D");
    frames(1);
    w.config().set("developerShortcuts", "true");
    w.input().pressKey("G");
    frames(1);
    // G adds 1000 to the 5 already there.
    EXPECT_EQ(t.getCoinCount(), 1005);
}

TEST_F(Wallet, TheEraseShortcutIsNoRidingKeyAndAsksFirst) {
    auto& t = wallet();
    w.config().set("developerShortcuts", "true");
    frames(1);
    t.AddCoins(5);
    // A frame with the key down and another with it up make each tap a separate press.
    auto tap = [&](const char* key) {
        w.input().pressKey(key);
        frames(1);
        w.input().releaseKey(key);
        frames(1);
    };
    for (const char* key : {"D", "A", "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "Space", "RightControl", "Escape", "Return"}) tap(key);
    EXPECT_EQ(t.getCoinCount(), 5) << "no riding or menu key erases";
    tap("F8");
    EXPECT_EQ(t.getCoinCount(), 5) << "the first press only asks";
    EXPECT_EQ(hostCalls("androidToast"), 1) << "and says so";
    // Half a second past the confirmation time, so the earlier press no longer counts.
    seconds(float(TotalCoins::kEraseConfirmSeconds) + 0.5f);  // too late: this asks again
    tap("F8");
    EXPECT_EQ(t.getCoinCount(), 5);
    tap("F8");
    // The default -1 tells an erased key from a stored zero.
    EXPECT_EQ(w.store().GetInt("TotalCoins", -1), -1) << "the second press in time erases";
}

}  // namespace
