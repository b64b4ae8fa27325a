// The exact box tests behind contacts and ray casts, on boxes made by hand.
#include "platform/physics/BoxGeometry.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ls;

namespace {

OrientedBox box(vec3 pos, vec3 size, vec3 eulerDegrees = vec3(0)) {
    glm::mat4 m = glm::translate(glm::mat4(1), pos) * glm::mat4_cast(eulerToQuat(eulerDegrees));
    return orientedBox(m, size, vec3(0));
}

void expectNear(vec3 a, vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(BoxGeometry, AScaledRotatedParentGivesOrthonormalAxesAndTheRightExtents) {
    // A unit box under a parent scaled (2, 4, 1) and turned 90° about y.
    glm::mat4 m = glm::translate(glm::mat4(1), vec3(1, 2, 3)) * glm::mat4_cast(eulerToQuat({0, 90, 0})) *
                  glm::scale(glm::mat4(1), vec3(2, 4, 1));
    OrientedBox b = orientedBox(m, vec3(1), vec3(0.5f, 0, 0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(glm::length(b.axis[i]), 1, 1e-5f) << i;
        for (int j = i + 1; j < 3; ++j) EXPECT_NEAR(glm::dot(b.axis[i], b.axis[j]), 0, 1e-5f) << i << j;
    }
    expectNear(b.half, {1, 2, 0.5f});
    // The centre, half a unit along local x (2 world units before the turn), now lies along -z.
    expectNear(b.pos, {1, 2, 2});
    expectNear(b.aabbMin, {0.5f, 0, 1});
    expectNear(b.aabbMax, {1.5f, 4, 3});
    // A negative size is the same box.
    OrientedBox mirrored = orientedBox(m, vec3(-1), vec3(0.5f, 0, 0));
    expectNear(mirrored.half, b.half);
}

TEST(BoxGeometry, SeparationIsTheGapOrThePenetrationAlongTheBestAxis) {
    struct Case {
        const char* what;
        OrientedBox a, b;
        float gap;
        vec3 normal;  // from b towards a
    };
    const Case cases[] = {
        {"apart along x", box({0, 0, 0}, vec3(2)), box({5, 0, 0}, vec3(2)), 3, {-1, 0, 0}},
        {"apart below", box({0, 0, 0}, vec3(2)), box({0, -3, 0}, vec3(2)), 1, {0, 1, 0}},
        {"touching faces", box({0, 0, 0}, vec3(2)), box({0, 0, 2}, vec3(2)), 0, {0, 0, -1}},
        {"overlapping by a quarter", box({0, 0, 0}, vec3(1)), box({0.75f, 0, 0}, vec3(1)), -0.25f, {-1, 0, 0}},
        // A box turned 45° reaches sqrt(2)/2 along x: its corner is 0.5 - 0.2071 short of the other.
        {"a turned corner short of a face", box({0, 0, 0}, vec3(1), {0, 45, 0}), box({1.5f, 0, 0}, vec3(1)),
         1.5f - 0.5f - std::sqrt(2.0f) / 2, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vec3 n{0};
        float gap = boxSeparation(c.a, c.b, n, std::numeric_limits<float>::max());
        EXPECT_NEAR(gap, c.gap, 1e-4f);
        expectNear(n, c.normal);
    }
}

TEST(BoxGeometry, EdgeAgainstEdgeNeedsTheCrossAxes) {
    // Two long bars crossed at right angles, each turned 45° about its length: no face axis
    // separates them, only the cross product of their lengths (y) does.
    OrientedBox a = box({0, 0, 0}, {10, 1, 1}, {45, 0, 0});
    OrientedBox b = box({0, 1.5f, 0}, {1, 1, 10}, {0, 0, 45});
    vec3 n{0};
    float gap = boxSeparation(a, b, n, std::numeric_limits<float>::max());
    EXPECT_NEAR(gap, 1.5f - std::sqrt(2.0f), 1e-4f);
    expectNear(glm::abs(n), {0, 1, 0});
}

TEST(BoxGeometry, SeparationStopsAtTheFirstAxisShowingMoreThanTheLimit) {
    vec3 n{0};
    float gap = boxSeparation(box({0, 0, 0}, vec3(1)), box({10, 0, 0}, vec3(1)), n, 0.0f);
    EXPECT_GT(gap, 0);  // a gap is a gap, whichever axis found it
}

TEST(BoxGeometry, TheClosestPointIsClampedToTheBoxInItsOwnAxes) {
    OrientedBox b = box({0, 0, 0}, {2, 2, 2}, {0, 45, 0});
    expectNear(closestPointOnBox(b, {0.2f, 0.3f, -0.1f}), {0.2f, 0.3f, -0.1f});  // inside: itself
    expectNear(closestPointOnBox(b, {0, 5, 0}), {0, 1, 0});                       // above the top face
    // Straight out along x the nearest point is the turned box's corner at sqrt(2).
    expectNear(closestPointOnBox(b, {5, 0, 0}), {std::sqrt(2.0f), 0, 0});
}

TEST(BoxGeometry, ARayEntersByTheFaceItMeetsFirst) {
    OrientedBox b = box({0, 0, 10}, {2, 2, 2});
    struct Case {
        const char* what;
        vec3 origin, dir;
        float maxDistance;
        bool hit;
        float t;
        vec3 normal;
    };
    const Case cases[] = {
        {"straight at the front face", {0, 0, 0}, {0, 0, 1}, 100, true, 9, {0, 0, -1}},
        {"from above", {0.5f, 20, 10}, {0, -1, 0}, 100, true, 19, {0, 1, 0}},
        {"too short", {0, 0, 0}, {0, 0, 1}, 8.9f, false, 0, vec3(0)},
        {"exactly long enough", {0, 0, 0}, {0, 0, 1}, 9, true, 9, {0, 0, -1}},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, false, 0, vec3(0)},
        {"parallel beside it", {2, 0, 0}, {0, 0, 1}, 100, false, 0, vec3(0)},
        {"starting inside", {0, 0, 10}, {0, 0, 1}, 100, false, 0, vec3(0)},
        {"grazing the edge", {1, 0, 0}, {0, 0, 1}, 100, true, 9, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float t = -1;
        vec3 n{0};
        ASSERT_EQ(rayEntersBox(b, c.origin, c.dir, c.maxDistance, t, n), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(t, c.t, 1e-4f);
        expectNear(n, c.normal);
    }
}

TEST(BoxGeometry, ARayMeetsATurnedBoxOnItsTurnedFace) {
    OrientedBox b = box({0, 0, 10}, {2, 2, 2}, {0, 45, 0});
    float t = 0;
    vec3 n{0};
    ASSERT_TRUE(rayEntersBox(b, {0, 0, 0}, {0, 0, 1}, 100, t, n));
    EXPECT_NEAR(t, 10 - std::sqrt(2.0f), 1e-4f);  // the corner points at the ray
    EXPECT_NEAR(n.z, -std::sqrt(0.5f), 1e-4f);
}

}  // namespace
