/*
 * Drives an ls::World through activation, destruction, finds, reparenting, messages and restart,
 * and checks which hooks run, in what order and at what moment. Most tests attach Recorder
 * components that write lines such as "a.update" to a shared journal, clear it once the set-up is
 * done, and compare what the next step adds. Destroying only marks an object or component, so
 * tests run another frame before they check what was freed. The remaining tests compare find
 * results, version numbers or call counts instead of journal lines.
 */
#include "Recorder.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Members are destroyed in reverse order, so w must stay declared after j for the journal to be
// there while the world closes.
struct Lifecycle : ::testing::Test {
    Journal j;  // outlives the world, which reports to it as it closes
    ls::World w;
    // On an active object awake and onEnable run inside addComponent, before the journal is set,
    // so they are not recorded. A test that wants to see them must deactivate the object first.
    Recorder& add(ls::Object& o, const std::string& id) {
        auto& r = o.addComponent<Recorder>();
        r.journal = &j;
        r.id = id;
        return r;
    }
};

TEST_F(Lifecycle, AwakeAndEnableWaitForFirstActivation) {
    auto& parent = w.createObject("parent");
    // The parent goes inactive before the child exists, so the child is never active in the
    // hierarchy until the parent is switched on again.
    parent.setActive(false);
    auto& child = w.createObject("child", &parent);
    auto& r = child.addComponent<Recorder>();
    r.journal = &j;
    EXPECT_TRUE(j.lines.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    // Both hooks run inside setActive; no frame is needed.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.awake", "r.onEnable"}));
    EXPECT_TRUE(child.activeInHierarchy());
}

TEST_F(Lifecycle, DeactivatingAParentDisablesEverythingUnderItAndBackAgain) {
    auto& root = w.createObject("root");
    auto& a = w.createObject("a", &root);
    auto& b = w.createObject("b", &a);
    add(a, "a");
    add(b, "b");
    w.frame(1.0f / 60);
    j.lines.clear();
    root.setActive(false);
    // Parents are told before their children, both when disabling and when enabling.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.onDisable", "b.onDisable"}));
    j.lines.clear();
    w.frame(1.0f / 60);
    EXPECT_EQ(j.count("a.update") + j.count("b.update"), 0);
    root.setActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.onEnable", "b.onEnable"}));
    // Drops the onEnable lines so that the counts below cover one frame after the return.
    j.lines.clear();
    w.frame(1.0f / 60);
    EXPECT_EQ(j.count("a.start"), 0) << "start runs once";
    EXPECT_EQ(j.count("a.update"), 1);
}

TEST_F(Lifecycle, DisabledComponentIsAwakeButNotEnabledOrStarted) {
    auto& o = w.createObject("o");
    o.setActive(false);
    auto& r = add(o, "r");
    r.setEnabled(false);
    o.setActive(true);
    w.frame(1.0f / 60);
    // Activating the object wakes the component although it is disabled, but a whole frame brings
    // it neither start nor update.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.awake"}));
    r.setEnabled(true);
    w.frame(1.0f / 60);
    // The two frames add up to 0.033 s, past the 0.02 s fixed step, yet no fixedUpdate is
    // expected, because the component had not started when the step fell due.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.awake", "r.onEnable", "r.start", "r.update", "r.lateUpdate"}));
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
    auto& o = w.createObject("doomed");
    auto& child = w.createObject("child", &o);
    o.setTag("Enemy");
    add(child, "c");
    // The handle shows two different things below: alive() holds until the memory is freed, while
    // ls::isAlive already turns false on the mark.
    ls::Ref<ls::Object> handle(&o);
    w.frame(1.0f / 60);
    j.lines.clear();
    w.destroy(o);
    EXPECT_TRUE(o.destroyed());
    EXPECT_EQ(w.find("doomed"), nullptr) << "finds skip a marked object at once";
    EXPECT_EQ(w.findWithTag("Enemy"), nullptr);
    EXPECT_TRUE(handle.alive()) << "but it is freed only at the end of the frame";
    EXPECT_FALSE(ls::isAlive(handle));
    w.frame(1.0f / 60);
    EXPECT_FALSE(handle.alive());
    // The child goes with its parent. The journal covers the whole frame and has no update line,
    // so a marked object gets no more per-frame hooks before it is freed.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.onDisable", "c.onDestroy"}));
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObjectAndNeighbours) {
    auto& o = w.createObject("car");
    auto& gone = add(o, "gone");
    add(o, "kept");
    w.frame(1.0f / 60);
    j.lines.clear();
    w.destroy(gone);
    w.frame(1.0f / 60);
    EXPECT_EQ(j.count("gone.onDestroy"), 1);
    // The count is checked after the frame, since the marked component stays in the list until
    // then.
    EXPECT_EQ(o.components().size(), 1u);
    j.lines.clear();
    w.frame(1.0f / 60);
    EXPECT_EQ(j.count("kept.update"), 1);
    EXPECT_EQ(j.count("gone.update"), 0);
}

TEST_F(Lifecycle, DelayedDestructionRunsInScaledTime) {
    auto& o = w.createObject("later");
    ls::Ref<ls::Object> handle(&o);
    w.destroy(o, 0.5f);
    // At 1/60 s a frame, 29 frames make 0.483 s, just short of the 0.5 s delay.
    for (int k = 0; k < 29; ++k) w.frame(1.0f / 60);
    EXPECT_TRUE(handle.alive());
    w.time().timeScale = 0;
    for (int k = 0; k < 100; ++k) w.frame(1.0f / 60);
    EXPECT_TRUE(handle.alive()) << "a paused game keeps it";
    w.time().timeScale = 1;
    // Two more frames bring the scaled time to 31/60, about 0.517 s, so the check does not hang on
    // whether thirty rounded steps reach exactly 0.5.
    w.frame(1.0f / 60);
    w.frame(1.0f / 60);
    EXPECT_FALSE(handle.alive());
}

TEST_F(Lifecycle, FindsFollowHierarchyOrderAndSkipInactive) {
    auto& a = w.createObject("a");
    auto& a1 = w.createObject("x", &a);
    auto& b = w.createObject("x");
    a1.setTag("t");
    b.setTag("t");
    // a1 comes first because it sits under a, and a's whole subtree is walked before the next
    // root.
    EXPECT_EQ(w.find("x"), &a1);
    a.setActive(false);
    EXPECT_EQ(w.find("x"), &b);
    EXPECT_EQ(w.findObjectsWithTag("t").size(), 1u);
    EXPECT_EQ(w.findPath("a/x"), &a1) << "paths reach inactive objects";
    // A leading "//" matches at any depth. The result is a1 although a is inactive, where
    // find("x") gives b.
    EXPECT_EQ(w.findPath("//x"), &a1);
}

// Finds by tag use the world's tag index; they must still answer as a walk of the tree would.
TEST_F(Lifecycle, FindsByTagFollowTheTreeThroughRetaggingReparentingAndDestroying) {
    auto names = [](const std::vector<ls::Object*>& os) {
        std::vector<std::string> out;
        for (ls::Object* o : os) out.push_back(o->name());
        return out;
    };
    auto& late = w.createObject("late");  // tagged first, but after the others in the tree
    auto& root = w.createObject("root");
    auto& c1 = w.createObject("c1", &root);
    auto& c2 = w.createObject("c2", &root);
    auto& deep = w.createObject("deep", &c1);
    w.createObject("plain", &root);
    late.setTag("car");
    c2.setTag("car");
    deep.setTag("car");
    // `late` is a root after `root` (created first, still before it among the roots).
    EXPECT_EQ(names(w.findObjectsWithTag("car")), (std::vector<std::string>{"late", "deep", "c2"}));
    // Under c2, late is listed right after it: the order is depth first, each parent before its
    // children.
    late.setParent(&c2);
    EXPECT_EQ(names(w.findObjectsWithTag("car")), (std::vector<std::string>{"deep", "c2", "late"}));
    // A newcomer takes its place in the tree, not the end of the list; creating others moves nothing.
    auto& first = w.createObject("first", &c1);
    w.createObject("after", &c2).setTag("car");
    first.setTag("car");
    EXPECT_EQ(names(w.findObjectsWithTag("car")), (std::vector<std::string>{"deep", "first", "c2", "late", "after"}));
    auto& more = w.createObject("more", &c1);
    EXPECT_EQ(names(w.findObjectsWithTag("car")), (std::vector<std::string>{"deep", "first", "c2", "late", "after"}));
    first.setParent(&late);
    EXPECT_EQ(names(w.findObjectsWithTag("car")), (std::vector<std::string>{"deep", "c2", "late", "first", "after"}));
    first.setTag("Untagged");
    // Index 3 is "after" only because first lost its tag one line earlier; with the tag still on,
    // it would be first itself.
    w.destroy(*w.findObjectsWithTag("car")[3]);  // "after"
    w.destroy(more);
    w.frame(1.0f / 60);
    EXPECT_EQ(names(w.findObjectsWithTag("car")), (std::vector<std::string>{"deep", "c2", "late"}));
    EXPECT_EQ(w.findWithTag("car"), &deep);
    deep.setTag("coin");
    EXPECT_EQ(w.findWithTag("car"), &c2);
    EXPECT_EQ(w.findWithTag("coin"), &deep);
    c2.setActive(false);  // takes `late` with it
    EXPECT_EQ(w.findWithTag("car"), nullptr);
    c2.setActive(true);
    w.destroy(c2);
    EXPECT_EQ(w.findWithTag("car"), nullptr) << "destroyed objects are skipped at once";
    w.frame(1.0f / 60);
    EXPECT_TRUE(w.findObjectsWithTag("car").empty());
    // Objects that were never given a tag answer to "Untagged". first was given that tag too, but
    // it sat under late, which sat under c2, so it was freed with them.
    EXPECT_EQ(names(w.findObjectsWithTag("Untagged")), (std::vector<std::string>{"root", "c1", "plain"}));
}

// What a walk of the tree found stays good while the tree version holds: every change of shape or
// contents moves it, activation and field changes do not. The same holds for the walk of one
// object's subtree and its subtree version.
TEST_F(Lifecycle, TheTreeVersionMovesWithEveryChangeAWalkWouldSeeAndOnlyThen) {
    auto& a = w.createObject("a");
    auto& b = w.createObject("b");
    auto& c = w.createObject("c", &a);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves, movesA, movesB;  // the whole tree's version, a's and b's subtree versions
    };
    // The rows run in order on one world and build on each other. c moves from a to b in the
    // reparent row, so freeing it later moves b's version and not a's, and the component destroyed
    // near the end is the Recorder added to b earlier.
    const std::vector<Case> cases = {
        {"create", [&] { w.createObject("d"); }, true, false, false},
        {"create below", [&] { w.createObject("e", &c); }, true, true, false},
        {"rename", [&] { c.setName("c2"); }, true, true, false},
        {"reparent", [&] { c.setParent(&b); }, true, true, true},
        {"add a component", [&] { b.addComponent<Recorder>().journal = &j; }, true, false, true},
        {"deactivate", [&] { a.setActive(false); }, false, false, false},
        {"activate", [&] { a.setActive(true); }, false, false, false},
        {"move", [&] { a.transform().setPosition({1, 2, 3}); }, false, false, false},
        {"retag", [&] { a.setTag("Player"); }, true, true, false},
        {"mark destroyed", [&] { w.destroy(c); }, false, false, false},
        {"free at the end of the frame", [&] { w.frame(0.01f); }, true, false, true},
        {"a frame with nothing freed", [&] { w.frame(0.01f); }, false, false, false},
        {"mark a component destroyed", [&] { w.destroy(*b.components().front()); }, false, false, false},
        {"free the component", [&] { w.frame(0.01f); }, true, false, true},
    };
    for (const Case& k : cases) {
        // Only a difference counts, not its size, so one change may move a version by more than
        // one.
        const auto before = w.treeVersion(), beforeA = a.subtreeVersion(), beforeB = b.subtreeVersion();
        k.change();
        EXPECT_EQ(w.treeVersion() != before, k.moves) << k.what;
        EXPECT_EQ(a.subtreeVersion() != beforeA, k.movesA) << k.what;
        EXPECT_EQ(b.subtreeVersion() != beforeB, k.movesB) << k.what;
    }
}

// Objects destroyed in one frame are told and freed in the order they were created in, whatever
// the order they were destroyed in, with the components destroyed alone among them.
TEST_F(Lifecycle, TheEndOfTheFrameFreesInCreationOrder) {
    std::vector<ls::Object*> made;
    for (int k = 0; k < 6; ++k) {
        // o3 is made a child of o1, the rest are roots, so destroying o1 has to free o3 as well.
        auto& o = w.createObject("o" + std::to_string(k), k == 3 ? made[1] : nullptr);
        add(o, std::to_string(k));
        made.push_back(&o);
    }
    // This component is created after all six objects, so it comes last in the order although it
    // is the second thing destroyed.
    add(*made[5], "5b");
    w.frame(1.0f / 60);
    j.lines.clear();
    const size_t before = w.objectCount();
    w.destroy(*made[4]);
    w.destroy(*made[5]->components().back());
    w.destroy(*made[1]);  // takes o3 with it
    w.destroy(*made[0]);
    // Marking the same object twice must not tell or free it twice.
    w.destroy(*made[0]);
    w.frame(1.0f / 60);
    std::vector<std::string> destroyed;
    for (const std::string& line : j.lines)
        if (line.ends_with(".onDestroy")) destroyed.push_back(line);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"0.onDestroy", "1.onDestroy", "3.onDestroy", "4.onDestroy", "5b.onDestroy"}));
    // Four objects go: o0, o1, o3 and o4. o5 loses only its second component.
    EXPECT_EQ(w.objectCount(), before - 4);
    EXPECT_EQ(made[5]->components().size(), 1u);
    EXPECT_EQ(w.find("o2"), made[2]);
    j.lines.clear();
    w.frame(1.0f / 60);
    // Three frames make 0.05 s, and the second fixed step falls due at 0.04 s, inside this last
    // one, so each survivor gets exactly one fixedUpdate. Every hook runs over all the behaviours
    // before the next hook begins.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"2.fixedUpdate", "5.fixedUpdate", "2.update", "5.update", "2.lateUpdate", "5.lateUpdate"}));
}

// The per-frame hooks run in creation order, skip what leaves a hook as it is, and keep that order
// while behaviours come and go in numbers (the lists close their holes now and then).
TEST_F(Lifecycle, PerFrameHooksKeepCreationOrderWhileBehavioursComeAndGo) {
    struct UpdateOnly : ls::Behaviour {
        std::vector<int>* calls = nullptr;
        int id = 0;
        void update() override { calls->push_back(id); }
    };
    std::vector<int> calls;
    std::vector<std::pair<int, ls::Object*>> live;
    int next = 0;
    for (int round = 0; round < 12; ++round) {
        for (int k = 0; k < 7; ++k) {
            auto& o = w.createObject("b");
            auto& b = o.addComponent<UpdateOnly>();
            b.calls = &calls;
            b.id = next++;
            live.emplace_back(b.id, &o);
        }
        // Drop every other survivor but the newest, so holes pile up in the middle.
        std::vector<std::pair<int, ls::Object*>> kept;
        // The newest seven are never dropped. Round 0 has 7 and drops none; round 1 has 14 and
        // drops positions 0, 2, 4 and 6, leaving 10.
        for (size_t k = 0; k < live.size(); ++k)
            if (k % 2 == 0 && k + 7 < live.size())
                w.destroy(*live[k].second);
            else
                kept.push_back(live[k]);
        live = std::move(kept);
        // This frame frees the dropped objects, and its calls are thrown away; only the next frame
        // is compared with the survivors.
        w.frame(1.0f / 60);
        calls.clear();
        w.frame(1.0f / 60);
        std::vector<int> expected;
        for (const auto& e : live) expected.push_back(e.first);
        ASSERT_EQ(calls, expected) << "round " << round;
    }
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPosition) {
    auto& parent = w.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    auto& o = w.createObject("o");
    o.transform().setPosition({1, 2, 3});
    // The parent is moved and turned, so the local position has to be worked out anew for the
    // world position to stay. The tolerance below allows for rounding in that rotation.
    o.setParent(&parent);
    EXPECT_NEAR(glm::distance(o.transform().position(), ls::vec3(1, 2, 3)), 0, 1e-4);
    EXPECT_EQ(parent.child(0), &o);
}

TEST_F(Lifecycle, MessagesReachEveryComponentWithTheOperationAndIgnoreOthers) {
    auto& o = w.createObject("o");
    auto& r1 = add(o, "a");
    auto& r2 = add(o, "b");
    // Operations are looked up by the names Recorder::reflect registers, and each component on the
    // object that has the name is called. An unknown name does nothing and does not throw.
    w.sendMessage(o, "ping");
    w.sendMessage(o, "noSuchOperation");
    EXPECT_EQ(r1.pings, 1);
    EXPECT_EQ(r2.pings, 1);
    w.sendMessage(o, "value", ls::Value(2.5));
    // The number is sent as a double and arrives as the float the operation stores.
    EXPECT_FLOAT_EQ(r1.lastValue, 2.5f);
}

TEST_F(Lifecycle, AWalkOfTheTreeMayDestroyButNotCreateOrMoveObjects) {
    auto& a = w.createObject("a");
    auto& b = w.createObject("b");
    int seen = 0;
    w.forEachObject([&](ls::Object& o) {
        ++seen;
        w.destroy(o);  // deferred: the walk goes on over every object
    });
    EXPECT_EQ(seen, 2);
    w.frame(1.0f / 60);
    EXPECT_EQ(w.objectCount(), 0u);

    auto& p = w.createObject("parent");
    auto& c = w.createObject("child");
    struct Change {
        const char* what;
        std::function<void()> change;
    };
    // Each text must occur in the message of the exception, so the error has to say both what was
    // tried and on which object.
    const Change changes[] = {
        {"created \"spawned\"", [&] { w.createObject("spawned"); }},
        {"moved \"child\"", [&] { c.setParent(&p); }},
    };
    for (const Change& k : changes) {
        try {
            w.forEachObject([&](ls::Object&) { k.change(); });
            // Reached only when the walk ends without throwing.
            ADD_FAILURE() << k.what << " was let through";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(k.what), std::string::npos) << e.what();
        }
    }
    // The refused move left no trace, and the move below works, so the walk's ban is lifted even
    // when an exception ends it.
    EXPECT_EQ(c.parent(), nullptr);
    c.setParent(&p);  // after the walk, changes are fine again
    EXPECT_EQ(p.child(0), &c);
    (void)a;
    (void)b;
}


// A restarted world is a new world of its seed: nothing of the old one is left to steer what
// happens next, while the store, the settings and the frame hooks stay.
TEST(WorldRestart, LeavesNothingOfTheOldWorldButItsServices) {
    ls::WorldOptions options;
    options.seed = 7;
    ls::World w(options);
    int hookRuns = 0;
    w.addHook(ls::FramePhase::AfterInput, [&](float) { ++hookRuns; });
    w.store().SetInt("coins", 12);
    w.config().set("language", "zh");
    auto& kept = w.createObject("kept across scenes");
    kept.setPersistent(true);
    auto& plain = w.createObject("plain");
    plain.addComponent<Recorder>();
    // Leaves a pending call on a component that the restart destroys; the scheduler must come out
    // empty.
    w.scheduler().schedule(*plain.getComponent<Recorder>(), "ping", 0, 0.5, 0, false);
    w.input().pressKey("LeftArrow");
    w.time().timeScale = 0.25f;
    for (int k = 0; k < 5; ++k) w.frame(1.0f / 60);
    (void)w.random().value();
    const int hooksBefore = hookRuns;

    w.restart(9);
    // Persistent objects go too: setPersistent does not carry an object through a restart.
    EXPECT_EQ(w.objectCount(), 0u);
    EXPECT_EQ(w.find("kept across scenes"), nullptr);
    EXPECT_EQ(w.scheduler().size(), 0u);
    EXPECT_EQ(w.time().frameCount, 0);
    EXPECT_EQ(w.time().time, 0.0);
    EXPECT_EQ(w.time().timeScale, 1.0f);
    EXPECT_EQ(w.options().seed, 9u);
    ls::WorldOptions freshOptions;
    freshOptions.seed = 9;
    ls::World fresh(freshOptions);
    // One number was already drawn from the old sequence, so matching a fresh world of seed 9
    // three times shows that the generator was seeded anew and not carried on.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(w.random().range(0, 1 << 30), fresh.random().range(0, 1 << 30));
    w.frame(1.0f / 60);
    EXPECT_FALSE(w.input().getKey("LeftArrow"));
    // Exactly one more run for one frame: the hook was neither lost nor registered twice.
    EXPECT_EQ(hookRuns, hooksBefore + 1);
    EXPECT_EQ(w.store().GetInt("coins", 0), 12);
    EXPECT_EQ(w.config().get("language"), "zh");
}

}  // namespace
