#include "core/TotalCoins.h"

#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"

#include <cstdint>
#include <string>

ls::Ref<TotalCoins> TotalCoins::staticInstance;

LS_REGISTER_COMPONENT(TotalCoins, ls::Behaviour)

void TotalCoins::reflect(ls::TypeBuilder<TotalCoins>& t) {
    t.field("totalCoins", &TotalCoins::totalCoins)
        .field("coinsTxt", &TotalCoins::coinsTxt)
        .staticField("staticInstance", &TotalCoins::staticInstance)
        .op("UpdateCoins", &TotalCoins::UpdateCoins)
        .op("AddCoins", &TotalCoins::AddCoins)
        .op("deductCoins", &TotalCoins::deductCoins)
        .op("ClearCoins", &TotalCoins::ClearCoins);
}

void TotalCoins::start() {
    staticInstance = this;
    UpdateCoins();
}

void TotalCoins::update() {
    // Developer shortcuts only: G adds 1000 coins, F8 twice within a few seconds erases the whole
    // store (F8 steers nothing; the first press only asks, as every erasing key does). Off unless the "developerShortcuts"
    // setting turns them on, so no stray key can wipe a player's progress.
    if (!world().config().getBool("developerShortcuts", false)) return;
    auto& in = world().input();
    if (in.getKeyDown("G")) AddCoins(1000);
    if (in.getKeyDown(kEraseKey)) EraseAfterAsking(kEraseKey);
}

void TotalCoins::EraseAfterAsking(const std::string& key) {
    const double now = world().time().realtime;
    if (eraseAskedAt_ >= 0 && now - eraseAskedAt_ <= kEraseConfirmSeconds && eraseAskedBy_ == key) {
        eraseAskedAt_ = -1;
        ClearCoins();
        world().tellPlayer("所有进度已清除。");
    } else {
        eraseAskedAt_ = now;
        eraseAskedBy_ = key;
        world().tellPlayer("再按一次 " + key + " 将清除所有进度。");
    }
}

void TotalCoins::UpdateCoins() {
    totalCoins = world().store().GetInt("TotalCoins", 0);
    if (auto* t = coinsTxt.get()) t->text = std::to_string(totalCoins);
}

void TotalCoins::AddCoins(int coins) {
    world().store().AddInt("TotalCoins", coins);
    UpdateCoins();
}

void TotalCoins::deductCoins(int coins) {
    world().store().AddInt("TotalCoins", -std::int64_t(coins));
    UpdateCoins();
}

int TotalCoins::getCoinCount() { return world().store().GetInt("TotalCoins", 0); }

void TotalCoins::ClearCoins() {
    world().store().DeleteAll();
    UpdateCoins();
}
