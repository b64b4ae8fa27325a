// Ray casts and point sweeps: nearest hit within the length, by layer mask.
#include "PhysicsScene.h"

namespace {

class Query : public PhysicsScene {};

// Each unit box is centred half a unit behind its near face, so face 500 puts the centre at 500.5.
// A hit at exactly the ray's length of 500 counts, while 501 lies out of reach.
TEST_F(Query, ARayHitsWithinItsLengthOnly) {
    struct Case {
        float face;  // distance to the box's near face
        bool hits;
    } cases[] = {{500, true}, {499, true}, {501, false}, {0.25f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        ls::Object& button = box("button", {0, 0, c.face + 0.5f});
        auto hit = w.physics().raycast({{0, 0, 0}, {0, 0, 1}}, 500);
        ASSERT_EQ(hit.has_value(), c.hits);
        if (hit) {
            EXPECT_EQ(hit->object, &button);
            EXPECT_EQ(hit->collider, button.getComponent<ls::Collider>());
            EXPECT_NEAR(hit->distance, c.face, 1e-3f);
            EXPECT_NEAR(hit->point.z, c.face, 1e-3f);
            EXPECT_EQ(hit->normal, ls::vec3(0, 0, -1));
        }
        // The boxes share one line, so an earlier one must be gone before the next cast: the box
        // at 499 would otherwise answer the ray meant to miss at 501.
        w.destroy(button);
        run(1);
    }
}

TEST_F(Query, TheNearestHitWinsAndTheMaskFilters) {
    ls::Object& near = box("near", {0, 0, 10});
    ls::Object& far = box("far", {0, 0, 20});
    box("beside", {5, 0, 5});
    near.setLayer(5);
    auto hit = w.physics().raycast({{0, 0, 0}, {0, 0, 1}}, 500);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &near);
    // The mask has one bit per layer. Clearing bit 5 hides the near box, so the ray passes through
    // it to the far one.
    hit = w.physics().raycast({{0, 0, 0}, {0, 0, 1}}, 500, ~(1u << 5));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &far);
    // A ray starting inside a box does not hit that box.
    hit = w.physics().raycast({{0, 0, 10}, {0, 0, 1}}, 500);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &far);
}

TEST_F(Query, ARaySeesABoxMovedThisFrame) {
    ls::Object& button = box("button", {0, 0, 10});
    run(1);
    button.transform().setPosition({0, 50, 10});
    // No frame runs between the move and these casts, so the query itself has to take up the new
    // transform; the answer may not wait for a step.
    EXPECT_FALSE(w.physics().raycast({{0, 0, 0}, {0, 0, 1}}, 500));
    auto hit = w.physics().raycast({{0, 50, 0}, {0, 0, 1}}, 500);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &button);
}

TEST_F(Query, APointSweepCrossesSolidsButNotTriggers) {
    box("zone", {0, 0, 2}, {4, 4, 1}, true);
    ls::Object& car = box("car", {0, 0, 6}, {2, 2, 2});
    // The car's near face is at z 5, so 4.9 stops short and 5.1 crosses it. Both sweeps pass right
    // through the zone at z 1.5 to 2.5, which must not count.
    EXPECT_FALSE(w.physics().sweepPoint({0, 0, 0}, {0, 0, 4.9f}));
    auto hit = w.physics().sweepPoint({0, 0, 0}, {0, 0, 5.1f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &car);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
    // Only layer 3 is let through and the car was never put on it, so even a sweep through the
    // whole car finds nothing.
    EXPECT_FALSE(w.physics().sweepPoint({0, 0, 0}, {0, 0, 8}, 1u << 3));
}

TEST_F(Query, LayersHaveTheirNames) {
    auto& p = w.physics();
    EXPECT_EQ(p.layerByName("Default"), 0);
    EXPECT_EQ(p.layerByName("TransparentFX"), 1);
    EXPECT_EQ(p.layerByName("Ignore Raycast"), 2);
    EXPECT_EQ(p.layerByName("Water"), 4);
    EXPECT_EQ(p.layerByName("UI"), 5);
    EXPECT_EQ(p.layerByName("Traffic"), -1);
    p.setLayerName(8, "Traffic");
    EXPECT_EQ(p.layerByName("Traffic"), 8);
    EXPECT_EQ(p.layerByName(""), -1);
}

}  // namespace
