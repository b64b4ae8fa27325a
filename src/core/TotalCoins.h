// The coin wallet of the bike selection and the item shop. The store's "TotalCoins" is the only
// source of truth: every operation reads it afresh, so coins banked elsewhere show up next time.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

namespace ls {
class TextMesh;
}  // namespace ls

class TotalCoins : public ls::Behaviour {
    LS_COMPONENT(TotalCoins)
public:
    int totalCoins = 0;  // the balance as last read
    ls::Ref<ls::TextMesh> coinsTxt;

    /// The wallet that started last; not cleared when it goes away.
    static ls::Ref<TotalCoins> staticInstance;

    void start() override;
    void update() override;

    void UpdateCoins();
    void AddCoins(int coins);
    /// Does not check the balance: callers test the price first; below 0 is stored as it is.
    void deductCoins(int coins);
    int getCoinCount();
    /// Erases the whole store, not only the balance.
    void ClearCoins();
    /// A developer key that erases the store: the first press asks, a second press of the same key
    /// within kEraseConfirmSeconds erases.
    void EraseAfterAsking(const std::string& key);

    /// The developer key that erases the store, and how long its second press may wait.
    static constexpr const char* kEraseKey = "F8";
    static constexpr double kEraseConfirmSeconds = 3.0;

private:
    double eraseAskedAt_ = -1;  // real time of the first press, while a second is awaited
    std::string eraseAskedBy_;  // the key that asked
};
