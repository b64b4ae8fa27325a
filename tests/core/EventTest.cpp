/*
 * Checks that raising an ls::Event calls its handlers in the order they were added, and that they
 * can be removed by owner or by the id add() returns.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Events, HandlersRunInSubscriptionOrder) {
    ls::Event<int> e;
    std::vector<std::string> seen;
    int a = 0, b = 0;
    e.add(&a, [&](int v) { seen.push_back("a" + std::to_string(v)); });
    e.add(&b, [&](int v) { seen.push_back("b" + std::to_string(v)); });
    e.raise(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1"}));
}

TEST(Events, ChangesDuringARaiseTakeEffectAfterIt) {
    ls::Event<> e;
    std::vector<std::string> seen;
    int self = 0, other = 0, late = 0;
    // The first raise runs self alone, since other is removed before its turn and late joins too
    // late. The second adds only late, the one handler left.
    e.add(&self, [&] {
        seen.push_back("self");
        e.removeOwner(&self);   // a coin unsubscribing as it removes itself
        e.removeOwner(&other);  // removing a later handler mid-raise stops it from running
        e.add(&late, [&] { seen.push_back("late"); });
    });
    e.add(&other, [&] { seen.push_back("other"); });
    e.raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"self"}));
    e.raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"self", "late"}));
    EXPECT_EQ(e.count(), 1u);
}

TEST(Events, RemoveByIdLeavesOtherHandlersOfTheSameOwner) {
    ls::Event<> e;
    int owner = 0, calls = 0;
    // The steps of 1 and 10 show which handler ran: 10 means only the second.
    auto first = e.add(&owner, [&] { calls += 1; });
    e.add(&owner, [&] { calls += 10; });
    e.remove(first);
    e.raise();
    EXPECT_EQ(calls, 10);
    e.removeOwner(&owner);
    EXPECT_FALSE(e.hasHandlers());
}

}  // namespace
