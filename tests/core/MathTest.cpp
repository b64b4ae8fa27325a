/*
 * Checks rotations, the transform hierarchy, blends and random integers against values that can be
 * worked out by hand. The rotation cases fix the conventions the transform cases lean on: +z is
 * forward, positive yaw turns toward +x and positive pitch tips the nose down. The transform cases
 * build small parent chains in a fresh world, change a pose or a parent, then compare the
 * resulting positions and directions, and read version counters to see whether the change was
 * noticed.
 */
#include "platform/Math.h"
#include "platform/World.h"

#include <gtest/gtest.h>

namespace {

void expectNear(ls::vec3 a, ls::vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Rotations, PositiveYawTurnsForwardTowardRight) {
    expectNear(ls::eulerToQuat({0, 90, 0}) * ls::kForward, {1, 0, 0});
    expectNear(ls::eulerToQuat({0, 10, 0}) * ls::kForward, {std::sin(glm::radians(10.0f)), 0, std::cos(glm::radians(10.0f))});
    expectNear(ls::eulerToQuat({90, 0, 0}) * ls::kForward, {0, -1, 0});  // positive pitch: nose down
}

TEST(Rotations, EulerAnglesReadBackAsTheyWereSet) {
    // Each angle in 0..360 as it is read back; pitch stays within a quarter turn either way.
    const ls::vec3 cases[] = {{0, 0, 0}, {0, 25, 0}, {0, 335, 0}, {30, 45, 60}, {330, 200, 10}, {0, 0, 180}, {80, 10, 300}};
    for (ls::vec3 e : cases) {
        ls::vec3 back = ls::quatToEuler(ls::eulerToQuat(e));
        expectNear(back, e);
        ls::quat a = ls::eulerToQuat(e), b = ls::eulerToQuat(back);
        // q and -q are the same rotation, so the dot product may come out near 1 or near -1; its
        // absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1, 1e-5);
    }
}

TEST(Rotations, AddingToWorldEulerAnglesEveryFrameKeepsTurning) {
    ls::World w;
    auto& o = w.createObject("rock");
    // Each pass reads the world angles back and writes them again, so a small error in either
    // conversion would pile up over 400 passes.
    for (int k = 0; k < 400; ++k) {
        ls::vec3 e = o.transform().eulerAngles();
        o.transform().setEulerAngles(e + ls::vec3(0, 1, 0));
    }
    EXPECT_NEAR(o.transform().eulerAngles().y, 40, 1e-2);  // 400 degrees = one turn + 40
}

TEST(Transforms, WorldValuesFollowParents) {
    ls::World w;
    auto& p = w.createObject("p");
    auto& c = w.createObject("c", &p);
    p.transform().setPosition({0, 0, 100});
    p.transform().setEulerAngles({0, 90, 0});
    c.transform().setLocalPosition({0, 0, 1});
    // The parent's quarter turn carries the local offset (0, 0, 1) to (1, 0, 0), which is then
    // added to the parent's (0, 0, 100).
    expectNear(c.transform().position(), {1, 0, 100});
    c.transform().translate({0, 0, 2});  // along its own forward, which points along world +x
    expectNear(c.transform().position(), {3, 0, 100});
    // The target lies straight along world +z from (3, 0, 100), so the child's local rotation has
    // to cancel the parent's 90 degree yaw.
    c.transform().lookAt({3, 0, 200});
    expectNear(c.transform().forward(), {0, 0, 1});
}

// Physics writes a body's pose back with one call: it must land exactly where the two separate
// calls land (replays depend on it), and tell a change only when the pose changes.
TEST(Transforms, SettingPositionAndRotationTogetherEqualsSettingThemApart) {
    ls::World w;
    auto& p = w.createObject("p");
    p.transform().setPosition({3, -1, 50});
    p.transform().setEulerAngles({10, 70, -5});
    // A turned parent with uneven scale makes the world-to-local conversion do real work, so a
    // shortcut in the combined call would show in the exact comparisons below.
    p.transform().setLocalScale({2, 0.5f, 1});
    auto& apart = w.createObject("apart", &p);
    auto& together = w.createObject("together", &p);
    auto& below = w.createObject("below", &together);
    const ls::vec3 pos{4.25f, 0.75f, 61.5f};
    const ls::quat rot = ls::eulerToQuat({3, 200, 17});
    apart.transform().setPosition(pos);
    apart.transform().setRotation(rot);
    together.transform().setPositionAndRotation(pos, rot);
    EXPECT_EQ(together.transform().localPosition(), apart.transform().localPosition());
    EXPECT_EQ(together.transform().localRotation(), apart.transform().localRotation());

    const auto version = together.transform().version(), belowVersion = below.transform().version();
    together.transform().setPositionAndRotation(pos, rot);
    EXPECT_EQ(together.transform().version(), version) << "the same pose again is no change";
    together.transform().setPositionAndRotation(pos + ls::vec3(0, 0, 1), rot);
    EXPECT_NE(together.transform().version(), version);
    EXPECT_NE(below.transform().version(), belowVersion) << "children move with it";
}

// A child's world values follow a re-parenting of the object above it, however many changes each
// parent has seen: the version counts on and nothing cached under the old parent is used again.
TEST(Transforms, VersionsCountOnThroughReparenting) {
    ls::World w;
    auto& busy = w.createObject("busy");
    // Five changes here against one on quiet: a version simply taken over from the new parent
    // could fall back or repeat.
    for (int k = 1; k <= 5; ++k) busy.transform().setPosition({float(k), 0, 0});
    auto& quiet = w.createObject("quiet");
    quiet.transform().setPosition({0, 0, 100});
    for (bool keepWorld : {false, true}) {
        auto& middle = w.createObject("middle", &busy);
        auto& leaf = w.createObject("leaf", &middle);
        leaf.transform().setLocalPosition({0, 1, 0});
        const ls::vec3 before = leaf.transform().position();
        const auto middleVersion = middle.transform().version(), leafVersion = leaf.transform().version();
        middle.setParent(&quiet, keepWorld);
        EXPECT_GT(middle.transform().version(), middleVersion);
        EXPECT_GT(leaf.transform().version(), leafVersion);
        // With the local offset kept, leaf lands at quiet's (0, 0, 100) plus (0, 1, 0); with the
        // world pose kept, it stays at (5, 1, 0).
        const ls::vec3 expected = keepWorld ? before : ls::vec3(0, 1, 100);
        EXPECT_LT(glm::distance(leaf.transform().position(), expected), 1e-4f) << keepWorld;
        middle.setParent(&busy, false);
        // This move keeps the local offset. After a keepWorld move middle sat at (5, 0, -100)
        // relative to quiet, so under busy it lands at (10, 0, -100) and leaf at (10, 1, -100).
        EXPECT_LT(glm::distance(leaf.transform().position(), keepWorld ? ls::vec3(5, 0, -100) + before : ls::vec3(5, 1, 0)), 1e-4f);
    }
}

TEST(Blends, LerpClampsItsFactor) {
    EXPECT_FLOAT_EQ(ls::lerp(0, 10, 1.7f), 10);
    EXPECT_FLOAT_EQ(ls::lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(ls::lerp(-0.6f, -1, 0.5f), -0.8f);
    expectNear(ls::moveTowards({0, 0, 0}, {0, 0, 10}, 2), {0, 0, 2});
    // Only 1 is left and the step is 2, so the move stops at the target instead of running on to
    // 11.
    expectNear(ls::moveTowards({0, 0, 9}, {0, 0, 10}, 2), {0, 0, 10});
}

TEST(RandomDraws, IncludeBothBounds) {
    ls::Random r(7);
    bool low = false, high = false;
    // Eight values are possible, so with 2000 draws from a fixed seed a missing bound points at
    // the range and not at bad luck.
    for (int k = 0; k < 2000; ++k) {
        int v = r.range(-4, 3);
        ASSERT_GE(v, -4);
        ASSERT_LE(v, 3);
        low |= v == -4;
        high |= v == 3;
    }
    EXPECT_TRUE(low && high);
}

}  // namespace
