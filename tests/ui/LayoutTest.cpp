// Where rectangles land on screen: anchors, pivots, nesting and the canvas scale.
#include "UiScene.h"

using namespace ls;

namespace {

// Position is the pivot's offset from the anchor, and size is added to the span between the
// anchors. Both are in reference units, so they grow with the canvas scale.
struct AnchorCase {
    const char* what;
    vec2 anchorMin, anchorMax, pivot, position, size;
    vec4 at720p;   // expected on 1280×720
    vec4 at1440p;  // expected on 2560×1440 (scale 2)
};

// Top right corner: the anchor is at (1280, 720) and the offset puts the pivot at (1270, 700). As
// the pivot is the rectangle's own top right, the lower left is (1170, 650). In the stretched row
// the size is a difference: 1280 - 40 = 1240.
const AnchorCase kAnchorCases[] = {
    {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1170, 650, 100, 50}, {2340, 1300, 200, 100}},
    {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}, {20, 40, 200, 100}},
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}, {1080, 620, 400, 200}},
    {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1240, 680}, {40, 40, 2480, 1360}},
    {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {0, 660, 1280, 60}, {0, 1320, 2560, 120}},
};

void expectRect(vec4 got, vec4 want, const std::string& what) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 0.01f) << what << " component " << k;
}

}  // namespace

TEST(Layout, AnchorsPlaceWidgetsAtTwoWindowSizes) {
    UiScene s;
    // These pointers are used after more widgets have been created, so adding objects must not
    // move existing components.
    std::vector<RectTransform*> rts;
    for (auto& c : kAnchorCases) {
        auto& rt = s.world.createObject(c.what, s.canvas).addComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.size;
        rts.push_back(&rt);
    }
    for (size_t k = 0; k < rts.size(); ++k) expectRect(rts[k]->screenRect(), kAnchorCases[k].at720p, kAnchorCases[k].what);
    // Nothing on the widgets is touched after the resize; screenRect has to follow the current
    // window size by itself.
    s.world.graphics().resize(2560, 1440);
    for (size_t k = 0; k < rts.size(); ++k) expectRect(rts[k]->screenRect(), kAnchorCases[k].at1440p, kAnchorCases[k].what);
}

TEST(Layout, CanvasScaleMatchesWidthOrHeight) {
    UiScene s;
    auto* canvas = s.canvas->getComponent<Canvas>();
    // The width ratio is 1280 / 1280 = 1 and the height ratio 1440 / 720 = 2, so the two ends of
    // the match setting give different scales.
    s.world.graphics().resize(1280, 1440);  // as wide as the reference, twice as tall
    canvas->matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    canvas->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    // Halfway is the geometric mean, √(1 × 2) ≈ 1.414. A plain average would give 1.5 and fail.
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2.0f), 1e-4f);
}

TEST(Layout, ChildrenSitInTheirParentAndPlainObjectsFillIt) {
    UiScene s;
    Object& panel = s.widget("Panel", {640, 360}, {400, 200});  // 440..840 × 260..460
    auto& left = s.world.createObject("Left", &panel).addComponent<RectTransform>();
    left.anchorMin = {0, 0};
    left.anchorMax = {0.5f, 1};
    left.sizeDelta = {0, 0};
    // This object has no RectTransform, so it passes on Left's rectangle, 440..640 across. Inner
    // is pinned to the bottom right of that, (640, 260), and being 20 wide starts at 620.
    Object& plain = s.world.createObject("Plain", &left.object());
    auto& inner = s.world.createObject("Inner", &plain).addComponent<RectTransform>();
    inner.anchorMin = inner.anchorMax = {1, 0};
    inner.pivot = {1, 0};
    inner.sizeDelta = {20, 10};

    expectRect(left.screenRect(), {440, 260, 200, 200}, "left half");
    expectRect(inner.screenRect(), {620, 260, 20, 10}, "bottom-right of the plain object's rectangle");
    s.world.graphics().resize(2560, 1440);
    expectRect(left.screenRect(), {880, 520, 400, 400}, "left half, doubled");
}

TEST(Layout, LocalPositionAndScaleMoveAndScaleTheRectangle) {
    UiScene s;
    Object& w = s.widget("Slide", {640, 360}, {100, 100});
    // The move takes the pivot from (640, 360) to (660, 350). Scaling about it gives 200 × 50, so
    // the corner is at 660 - 100 = 560 and 350 - 25 = 325.
    w.transform().setLocalPosition({20, -10, 0});
    w.transform().setLocalScale({2, 0.5f, 1});
    expectRect(w.getComponent<RectTransform>()->screenRect(), {560, 325, 200, 50}, "shifted and scaled about the pivot");
}

TEST(Layout, InactiveAndCanvasLessObjectsAreNotDrawn) {
    UiScene s;
    s.widget("Shown", {100, 100}, {50, 50}).addComponent<Image>();
    s.widget("Hidden", {300, 100}, {50, 50}).addComponent<Image>();
    s.world.findPath("Canvas/Hidden")->setActive(false);
    s.world.createObject("Loose").addComponent<Image>();  // under no canvas
    auto list = s.drawList();
    // One batch alone proves little, since plain images can share one. The bounds below settle it:
    // with the hidden image included they would be 250 wide, not 50.
    ASSERT_EQ(list.size(), 1u);
    expectRect(boundsOf(list[0].triangles), {75, 75, 50, 50}, "only the shown image");
}

TEST(Layout, CanvasesDrawBySortingOrderThenHierarchy) {
    UiScene s;
    s.widget("Back", {100, 100}, {10, 10}).addComponent<Image>().color = {1, 0, 0, 1};
    Object& front = s.world.createObject("FrontCanvas");
    front.addComponent<Canvas>().sortingOrder = -1;  // created later but sorted first
    // Both images cover the same spot, so the order of the canvases decides which one ends up
    // visible.
    s.widget("Under", {100, 100}, {10, 10}, &front).addComponent<Image>().color = {0, 1, 0, 1};
    auto list = s.drawList();
    ASSERT_EQ(list.size(), 1u);  // both plain colour: one batch
    ASSERT_EQ(list[0].triangles.size(), 12u);
    // The first six vertices are the quad drawn first, the green one from the canvas with order
    // -1; red follows and covers it.
    EXPECT_EQ(list[0].triangles[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(list[0].triangles[6].color, (Color{1, 0, 0, 1}));
}
