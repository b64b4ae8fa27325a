// What the draw list holds for images, fills, button looks and sliders.
#include "UiScene.h"

using namespace ls;

namespace {

/// A 400×200 image at 440..840 × 260..460 on the reference screen.
struct FillScene : UiScene {
    // The scene's world holds the component; this pointer only gives the tests a way to change it
    // between draws.
    Image* image;
    FillScene() {
        image = &widget("Gauge", {640, 360}, {400, 200}).addComponent<Image>();
        image->filled = true;
    }
    // Builds a new draw list on each call, so a change made to the image shows up in the next
    // call. Batches are joined in draw order and their textures are dropped; the result is empty
    // when nothing is drawn.
    std::vector<Vertex2D> triangles() {
        auto list = drawList();
        std::vector<Vertex2D> all;
        for (auto& b : list) all.insert(all.end(), b.triangles.begin(), b.triangles.end());
        return all;
    }
};

// The expected box is left, bottom, width and height in screen pixels, with y growing upwards.
struct LinearFillCase {
    FillMethod method;
    int origin;
    vec4 expected;
};

}  // namespace

TEST(Draw, LinearFillsCoverTheirShareFromTheOriginEdge) {
    const LinearFillCase cases[] = {
        {FillMethod::Horizontal, 0, {440, 260, 200, 200}},  // from the left
        {FillMethod::Horizontal, 1, {640, 260, 200, 200}},  // from the right
        {FillMethod::Vertical, 0, {440, 260, 400, 100}},    // from the bottom
        {FillMethod::Vertical, 1, {440, 360, 400, 100}},    // from the top
    };
    for (auto& c : cases) {
        // Each case gets its own scene, so no fill setting carries over from the case before.
        FillScene s;
        s.image->fillMethod = c.method;
        s.image->fillOrigin = c.origin;
        s.image->fillAmount = 0.5f;
        vec4 b = boundsOf(s.triangles());
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(b[k], c.expected[k], 0.01f) << int(c.method) << "/" << c.origin << " component " << k;
    }
}

TEST(Draw, HorizontalFillCutsTheSpriteAtTheSameFraction) {
    FillScene s;
    s.image->sprite = s.world.assets().get<Sprite>("gauge");
    // A quarter fill must also stop at a quarter of the picture, so u ends at 0.25. Squeezing the
    // whole sprite into the narrower quad would bring u up to 1 and fail here.
    s.image->fillAmount = 0.25f;
    auto tris = s.triangles();
    float maxU = 0;
    for (auto& v : tris) maxU = std::max(maxU, v.uv.x);
    EXPECT_NEAR(maxU, 0.25f, 1e-5f);
}

TEST(Draw, RadialFillCoversItsShareOfTheArea) {
    // The sweep is by angle, so the area is the same share only at eighths of a turn.
    const float amounts[] = {0.125f, 0.25f, 0.375f, 0.5f, 0.75f, 1.0f};
    // One eighth of 400 × 200 is 10000 square pixels, which is the triangle from the centre to a
    // mid-edge and the next corner: 200 × 100 / 2. The corners therefore have to fall on odd
    // eighths of the sweep, although the rectangle is not square.
    for (float a : amounts) {
        for (int origin = 0; origin < 4; ++origin) {
            FillScene s;
            s.image->fillMethod = FillMethod::Radial360;
            s.image->fillOrigin = origin;
            s.image->fillAmount = a;
            EXPECT_NEAR(areaOf(s.triangles()), a * 400 * 200, 1.0f) << "amount " << a << " origin " << origin;
        }
    }
}

// Origin and direction are left unset at first, so this also pins their defaults: start at the
// bottom, go clockwise. From the bottom that sweep passes the left edge and ends at the top,
// covering x from 440 to 640.
TEST(Draw, RadialHalfFillFromTheBottomClockwiseIsTheLeftHalf) {
    FillScene s;
    s.image->fillMethod = FillMethod::Radial360;
    s.image->fillAmount = 0.5f;
    vec4 b = boundsOf(s.triangles());
    EXPECT_NEAR(b.x, 440, 0.01f);
    EXPECT_NEAR(b.z, 200, 0.01f);
    // Only the direction changes, so the half moves to the other side and its left edge is the
    // centre line, 640.
    s.image->fillClockwise = false;
    b = boundsOf(s.triangles());
    EXPECT_NEAR(b.x, 640, 0.01f);
}

TEST(Draw, FillAmountIsCappedAndZeroDrawsNothing) {
    FillScene s;
    s.image->fillAmount = 1.7f;  // a gauge after a time bonus
    EXPECT_NEAR(areaOf(s.triangles()), 400 * 200, 0.5f);
    // Zero must give no vertices at all; triangles of zero area would still fail this check.
    s.image->fillAmount = 0;
    EXPECT_TRUE(s.triangles().empty());
    s.image->fillMethod = FillMethod::Radial360;
    // A negative amount counts as zero, checked here on the radial path as the earlier amounts
    // used the default method.
    s.image->fillAmount = -0.2f;
    EXPECT_TRUE(s.triangles().empty());
}

TEST(Draw, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    FillScene s;
    s.image->filled = false;
    s.image->sprite = s.world.assets().get<Sprite>("square");  // stand-ins are square
    // The shorter side limits the size: a square in 400 × 200 becomes 200 × 200. It stays centred,
    // so its left edge is 640 - 100 = 540.
    s.image->preserveAspect = true;
    vec4 b = boundsOf(s.triangles());
    EXPECT_NEAR(b.x, 540, 0.01f);
    EXPECT_NEAR(b.z, 200, 0.01f);
    EXPECT_NEAR(b.w, 200, 0.01f);
}

TEST(Draw, ButtonLooksFollowPressAndInteractable) {
    UiScene s;
    Button& b = s.button("B", {640, 360});
    // Redraws and reads the first vertex of the first batch. With at(), an empty list throws and
    // fails the test instead of reading past the end.
    auto colour = [&] { return s.drawList().at(0).triangles.at(0).color; };
    EXPECT_EQ(colour(), b.normalColor);
    s.press({640, 360});
    EXPECT_EQ(colour(), b.pressedColor);
    // The press ends before the button is disabled, so the last look comes from the disabled state
    // alone.
    s.release({640, 360});
    b.interactable = false;
    EXPECT_EQ(colour(), b.disabledColor);
    EXPECT_EQ(b.object().getComponent<Image>()->color, Color::white()) << "the look does not change the widget's own colour";
}

TEST(Draw, SpriteSwapShowsThePressedAndDisabledPictures) {
    UiScene s;
    Button& b = s.button("B", {640, 360});
    auto& assets = s.world.assets();
    // The normal picture is the Image's own sprite, while the other two belong to the button.
    b.object().getComponent<Image>()->sprite = assets.get<Sprite>("btn");
    b.transition = ButtonTransition::SpriteSwap;
    b.pressedSprite = assets.get<Sprite>("btn_pressed");
    b.disabledSprite = assets.get<Sprite>("btn_disabled");
    // Batches are compared by texture address, so asking the assets for "btn" again must lead to
    // the same texture object.
    auto texture = [&] { return s.drawList().at(0).texture; };
    EXPECT_EQ(texture(), assets.get<Sprite>("btn")->texture.get());
    s.press({640, 360});
    EXPECT_EQ(texture(), b.pressedSprite->texture.get());
    s.release({640, 360});
    b.interactable = false;
    EXPECT_EQ(texture(), b.disabledSprite->texture.get());
}

TEST(Draw, SliderDrawsBackgroundThenFill) {
    UiScene s;
    Slider& slider = s.widget("Nitro", {640, 360}, {400, 40}).addComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 100;
    // The share is (30 - 0) / (100 - 0) = 0.3, and 0.3 × 400 gives a fill 120 wide, starting at
    // the left edge, 440.
    slider.value = 30;
    auto list = s.drawList();
    ASSERT_EQ(list.size(), 1u);
    // Two quads of six vertices share one batch. The order inside it decides what lies on top, so
    // the background has to be the first six.
    ASSERT_EQ(list[0].triangles.size(), 12u);
    std::vector<Vertex2D> bg(list[0].triangles.begin(), list[0].triangles.begin() + 6);
    std::vector<Vertex2D> fill(list[0].triangles.begin() + 6, list[0].triangles.end());
    EXPECT_NEAR(boundsOf(bg).z, 400, 0.01f);
    EXPECT_NEAR(boundsOf(fill).x, 440, 0.01f);
    EXPECT_NEAR(boundsOf(fill).z, 120, 0.01f);
    EXPECT_EQ(fill[0].color, slider.fillColor);
    slider.value = 500;  // beyond the range: full, not wider
    list = s.drawList();
    EXPECT_NEAR(boundsOf(std::vector<Vertex2D>(list[0].triangles.begin() + 6, list[0].triangles.end())).z, 400, 0.01f);
}

TEST(Draw, RawImageShowsItsUvRectWithVFromTheBottom) {
    UiScene s;
    RawImage& raw = s.widget("Shot", {640, 360}, {100, 100}).addComponent<RawImage>();
    raw.texture = std::make_shared<Texture>();
    raw.uvRect = {0.25f, 0, 0.5f, 0.5f};  // the bottom half of the middle
    auto list = s.drawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].texture, raw.texture.get());
    // The bounds start at opposite ends of 0..1, so the first vertex already pulls both to real
    // values.
    vec2 lo{1}, hi{0};
    for (auto& v : list[0].triangles) lo = glm::min(lo, v.uv), hi = glm::max(hi, v.uv);
    EXPECT_FLOAT_EQ(lo.x, 0.25f);
    EXPECT_FLOAT_EQ(hi.x, 0.75f);
    // A v range of 0 to 0.5 from the bottom turns into 1 - 0.5 = 0.5 up to 1 - 0 = 1 in the
    // vertices.
    EXPECT_FLOAT_EQ(lo.y, 0.5f);  // v counts from the top row
    EXPECT_FLOAT_EQ(hi.y, 1.0f);
}
