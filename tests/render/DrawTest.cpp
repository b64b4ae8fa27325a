#include "RenderFixture.h"

#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Widgets.h"

#include <filesystem>

namespace ls::test {

// Offscreen frames, 160 × 120, camera at the origin looking along +z.
using Draw = OffscreenView;

TEST_F(Draw, ABoxInFrontOfTheCameraColoursTheCentre) {
    addBox(*world, {0, 0, 5});
    frame();
    EXPECT_TRUE(near(centre(), {1, 0, 0, 1})) << centre().r << " " << centre().g << " " << centre().b;
    EXPECT_TRUE(near(world->graphics().readPixel(2, 2), kBackground));
    EXPECT_GE(world->graphics().stats().drawCalls, 1);
    // Six faces of two triangles each.
    EXPECT_EQ(world->graphics().stats().triangles, 12);
}

// A window far beyond any screen (X without a window manager allows 16000 × 16000) is drawn at a
// capped size and scaled up, with the camera's view whole in it; the buffers shrink back with it.
TEST_F(Draw, AHugeWindowIsDrawnAtACappedSizeAndShrinksBack) {
    addBox(*world, {0, 0, 5});
    world->graphics().resize(6000, 4500);
    frame();
    const int w = world->graphics().sceneWidth(), h = world->graphics().sceneHeight();
    EXPECT_LE(double(w) * h, 3840.0 * 2160.0);
    EXPECT_GT(w, 2000);
    EXPECT_NEAR(double(w) / h, 6000.0 / 4500.0, 0.01) << "the shape is kept";
    EXPECT_TRUE(near(world->graphics().readPixel(w / 2, h / 2), {1, 0, 0, 1})) << "the view fills the drawn frame";
    EXPECT_TRUE(near(world->graphics().readPixel(2, 2), kBackground));
    world->graphics().resize(160, 120);
    frame();
    EXPECT_EQ(world->graphics().sceneWidth(), 160);
    EXPECT_EQ(world->graphics().sceneHeight(), 120);
    EXPECT_TRUE(near(centre(), {1, 0, 0, 1}));
}

// Added in the order 9, 5, 12, so the nearest box is neither first nor last: depth has to decide,
// not the order of adding.
TEST_F(Draw, NearerBoxesHideFartherOnes) {
    addBox(*world, {0, 0, 9}, {0, 1, 0, 1});
    addBox(*world, {0, 0, 5}, {1, 0, 0, 1});
    addBox(*world, {0, 0, 12}, {0, 0, 1, 1});
    frame();
    EXPECT_TRUE(near(centre(), {1, 0, 0, 1}));
}

TEST_F(Draw, ACulledLayerDoesNotDraw) {
    MeshRenderer& box = addBox(*world, {0, 0, 5});
    box.object().setLayer(8);
    // One bit for each layer: first every layer except 8, then layer 8 alone.
    cam->cullingMask = ~(1u << 8);
    frame();
    EXPECT_TRUE(near(centre(), kBackground));
    cam->cullingMask = 1u << 8;
    frame();
    EXPECT_TRUE(near(centre(), {1, 0, 0, 1}));
}

TEST_F(Draw, CamerasDrawInDepthOrderIntoTheirViewports) {
    addBox(*world, {0, 0, 5});
    Camera& overlay = addCamera(*world, "Overlay", {0, 0, -100});  // sees nothing but its clear colour
    overlay.clearFlags = CameraClear::SolidColor;
    overlay.backgroundColor = {0, 1, 0, 1};
    // A quarter of 160 × 120 is 40 × 30 pixels in the bottom left corner: pixel (5, 5) is inside
    // it and the centre (80, 60) is not.
    overlay.viewport = {0, 0, 0.25f, 0.25f};
    overlay.depth = 1;
    cam->depth = 0;
    frame();
    EXPECT_TRUE(near(world->graphics().readPixel(5, 5), {0, 1, 0, 1}));
    EXPECT_TRUE(near(centre(), {1, 0, 0, 1}));
    overlay.depth = -1;  // now drawn first and covered by the full-screen camera
    frame();
    EXPECT_TRUE(near(world->graphics().readPixel(5, 5), kBackground));
}

TEST_F(Draw, RepeatedMeshesWithTheSameLookDrawInOneCall) {
    // Eight columns, x from -3.5 to 3.5, and five rows, y from -2 to 2, far enough away for the
    // whole grid to be in view.
    for (int k = 0; k < 40; ++k) addBox(*world, {float(k % 8) - 3.5f, float(k / 8) - 2, 20});
    frame();
    EXPECT_EQ(world->graphics().stats().drawCalls, 1);
    EXPECT_EQ(world->graphics().stats().triangles, 40 * 12);
    addBox(*world, {0, 0, 10}, {0, 1, 0, 1});  // colour alone does not split the batch
    frame();
    // The counts start afresh with each frame; if they added up this would be 2.
    EXPECT_EQ(world->graphics().stats().drawCalls, 1);
}

TEST_F(Draw, LightsAndFogChangeTheLitColour) {
    MeshRenderer& box = addBox(*world, {0, 0, 5}, {1, 1, 1, 1});
    box.material().shader = "standard";
    Object& holder = world->createObject("Settings");
    auto& settings = holder.addComponent<RenderSettings>();
    settings.ambient = {0.2f, 0.2f, 0.2f, 1};
    Object& sun = world->createObject("Sun");
    sun.transform().setEulerAngles({0, 0, 0});  // shining along +z, straight at the box's front face
    auto& light = sun.addComponent<Light>();
    frame();
    float lit = centre().r;
    EXPECT_GT(lit, 0.9f);
    light.intensity = 0.25f;
    frame();
    // Light adds to the ambient part: 0.2 + 0.25 = 0.45. With the light disabled below, only the
    // ambient 0.2 is left.
    EXPECT_NEAR(centre().r, 0.45f, 0.05f);
    light.setEnabled(false);
    frame();
    EXPECT_NEAR(centre().r, 0.2f, 0.03f);

    settings.fog = true;
    settings.fogColor = {0, 1, 0, 1};
    settings.fogStart = 0;
    settings.fogEnd = 4;  // the face is 4.5 away: all fog
    frame();
    EXPECT_TRUE(near(centre(), {0, 1, 0, 1}));
}

TEST_F(Draw, AMaterialTakesItsShareOfTheFog) {
    // A red face wholly inside the fog: its share of the fog decides how much red is left.
    MeshRenderer& box = addBox(*world, {0, 0, 5}, {1, 0, 0, 1});
    auto& settings = world->createObject("Settings").addComponent<RenderSettings>();
    settings.fog = true;
    settings.fogColor = {0, 1, 0, 1};
    settings.fogStart = 0;
    settings.fogEnd = 4;
    const struct {
        float share;
        // The face is past the fog's end, so the share alone sets the mix: at 0.5 half the red
        // stays and half the fog's green comes in, giving (0.5, 0.5, 0).
        Color seen;
    } cases[] = {{1, {0, 1, 0, 1}}, {0.5f, {0.5f, 0.5f, 0, 1}}, {0, {1, 0, 0, 1}}};
    for (const auto& c : cases) {
        box.material().fog = c.share;
        frame();
        EXPECT_TRUE(near(centre(), c.seen)) << c.share << ": " << centre().r << " " << centre().g;
    }
    std::string error;
    Assets& assets = world->assets();
    // A share above 1 is refused, not clamped, and the message names the field at fault.
    EXPECT_FALSE(Material::fromDefinition(R"({"fog": 1.5})", assets, &error));
    EXPECT_NE(error.find("fog"), std::string::npos);
    auto m = Material::fromDefinition(R"({"fog": 0.25})", assets, &error);
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->fog, 0.25f);
}

TEST_F(Draw, AnOrthographicCameraDrawsWithoutFog) {
    // The interface camera's buttons sit hundreds of units away in its pixel-sized space.
    addBox(*world, {0, 0, 500}, {1, 0, 0, 1}).transform().setLocalScale({200, 200, 1});
    cam->orthographic = true;
    cam->orthographicSize = 60;
    // Keeps the box at 500 inside the clip range. The fog ends at 10, so in a perspective view the
    // same box would be all fog.
    cam->farClip = 1000;
    auto& settings = world->createObject("Settings").addComponent<RenderSettings>();
    settings.fog = true;
    settings.fogColor = {0, 1, 0, 1};
    settings.fogStart = 0;
    settings.fogEnd = 10;
    frame();
    EXPECT_TRUE(near(centre(), {1, 0, 0, 1})) << centre().r << " " << centre().g << " " << centre().b;
}

TEST_F(Draw, AnOrthographicViewLayersTranslucentFacesByDepthNotDistance) {
    // A wide red face off to the side is nearer along the view axis, though farther in a straight
    // line than the small green face in the middle; the red one must be blended last, on top.
    cam->orthographic = true;
    cam->orthographicSize = 60;
    cam->farClip = 1000;
    // In a straight line this centre is √(80² + 100²) ≈ 128 away against 120 for the green one, so
    // sorting by distance would put green on top. It spans x from -20 to 180 and so covers the
    // middle of the picture too.
    addBox(*world, {80, 0, 100}, {1, 0, 0, 0.5f}, "Near").transform().setLocalScale({200, 200, 1});
    addBox(*world, {0, 0, 120}, {0, 1, 0, 0.5f}, "Deep").transform().setLocalScale({40, 40, 1});
    frame();
    Color c = centre();
    // With red blended last it keeps about 0.5 while green is halved again to about 0.25, leaving
    // the background's share aside. The margin of 0.15 fits inside that gap.
    EXPECT_GT(c.r, c.g + 0.15f) << c.r << " " << c.g << " " << c.b;
}

TEST_F(Draw, AFadeCoversTheFrameAndLetsItShowThrough) {
    addBox(*world, {0, 0, 5}, {1, 0, 0, 1});
    // Green tells how much of the fade is left, since white has it and the red box has none. It is
    // high on the first frame, near half on the fifteenth and gone by the thirty-fifth, when the
    // half second is over.
    world->graphics().fadeIn(0.5f, {1, 1, 1, 1});
    frame();
    EXPECT_GT(centre().g, 0.9f) << "white all but covers the red box";
    for (int k = 0; k < 14; ++k) frame();
    EXPECT_TRUE(centre().g > 0.3f && centre().g < 0.7f) << centre().g;
    for (int k = 0; k < 20; ++k) frame();
    EXPECT_TRUE(near(centre(), {1, 0, 0, 1}));
}

TEST_F(Draw, TheMainTextureOffsetScrollsThePicture) {
    MeshRenderer& box = addBox(*world, {0, 0, 1.2f}, {1, 1, 1, 1});
    box.transform().setLocalScale({4, 4, 1});
    // Two stripes, red over blue; the face's middle samples the boundary, a quarter up is clear.
    box.material().mainTexture = Texture::fromDefinition(
        R"({"kind": "stripes", "width": 2, "height": 2, "size": 1, "smooth": false, "colors": [[1,0,0], [0,0,1]]})");
    frame();
    Color before = world->graphics().readPixel(80, 90);
    // Half the texture is exactly one of its two stripes, so the same pixel passes from red to
    // blue. The sample runs over the texture's top edge, so this also needs the picture to repeat.
    box.material().setTextureOffset("_MainTex", {0, 0.5f});
    frame();
    Color after = world->graphics().readPixel(80, 90);
    EXPECT_TRUE(near(before, {1, 0, 0, 1})) << before.r << " " << before.b;
    EXPECT_TRUE(near(after, {0, 0, 1, 1})) << after.r << " " << after.b;
}

TEST_F(Draw, TheSkyGradientFillsTheBackground) {
    cam->clearFlags = CameraClear::Skybox;
    auto& s = world->createObject("Settings").addComponent<RenderSettings>();
    s.skyTop = {0, 0, 1, 1};
    s.skyHorizon = {1, 1, 1, 1};
    s.skyBottom = {0, 1, 0, 1};
    frame();
    Color top = world->graphics().readPixel(80, 119), mid = centre(), bottom = world->graphics().readPixel(80, 0);
    // The view does not reach straight up or down, so the edges only lean towards their colours.
    // From white to blue, blue stays at 1 while red falls, hence the comparison between channels
    // instead of an exact colour.
    EXPECT_GT(top.b, top.r + 0.2f);
    EXPECT_TRUE(near(mid, {1, 1, 1, 1}, 0.05f));
    EXPECT_GT(bottom.g, bottom.r + 0.2f);
}

TEST_F(Draw, ParticlesDrawAsCameraFacingQuads) {
    Object& o = world->createObject("Sparks");
    o.transform().setPosition({0, 0, 5});
    auto& ps = o.addComponent<ParticleSystem>();
    // A single particle that stays where it was born, with equal start and end values, so the
    // result does not depend on its age.
    ps.rate = 0;
    ps.burst = 1;
    ps.speed = 0;
    ps.startSize = ps.endSize = 2;
    ps.startColor = ps.endColor = {1, 1, 0, 1};
    ps.play();
    frame();
    EXPECT_TRUE(near(centre(), {1, 1, 0, 1}));
}

TEST_F(Draw, AScreenshotIsAPngWithTheTopRowFirst) {
    addBox(*world, {0, 1.2f, 5});  // above the centre
    // The process id keeps test runs going on at the same time from writing to the same file.
    auto path = std::filesystem::temp_directory_path() / ("ls_render_shot_" + std::to_string(::getpid()) + ".png");
    // No frame() has run yet, and still the new box must be in the file.
    ASSERT_TRUE(world->graphics().screenshot(path.string()));
    auto png = Texture::fromFile(path.string());
    // Removed before the checks below, so that a failing one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 160);
    EXPECT_EQ(png->height, 120);
    // The red byte of a pixel, four bytes to each: (80, 40) is at (40 × 160 + 80) × 4 = 25920.
    auto at = [&](int x, int y) { return png->rgba[(size_t(y) * png->width + x) * 4]; };
    EXPECT_GT(at(80, 40), 200);   // upper half, counted from the top: red
    // The box fills about rows 21 to 44 from the top. Written upside down it would fill about 75
    // to 98, and this row would be red.
    EXPECT_LT(at(80, 80), 50);    // lower half: background
}

TEST(DrawHeadless, NothingDrawsButEverythingElseRuns) {
    auto world = makeWorld(GraphicsMode::Headless);
    EXPECT_TRUE(world->graphics().ok());
    addCamera(*world);
    addBox(*world, {0, 0, 5});
    world->frame(1.0f / 60);
    EXPECT_EQ(world->graphics().stats().drawCalls, 0);
    EXPECT_FALSE(world->graphics().screenshot("/tmp/never.png"));
    EXPECT_TRUE(near(world->graphics().readPixel(0, 0), Color::black()));
    // The size is kept even though there is no picture; 160 is the width when none is given.
    EXPECT_EQ(world->graphics().width(), 160);
}

TEST(DrawHeadless, AnOverlayShowsForItsSeconds) {
    auto world = makeWorld(GraphicsMode::Headless);
    world->graphics().showOverlay("Ad placeholder", 1);
    world->frame(0.25f);
    EXPECT_EQ(world->graphics().overlayText(), "Ad placeholder");
    // Five quarters of a second in all, past the one second asked for.
    for (int k = 0; k < 4; ++k) world->frame(0.25f);
    EXPECT_EQ(world->graphics().overlayText(), "");
}

}  // namespace ls::test

namespace ls::test {

// Glyph quads arrive with y up and their own texture corners; a "T" must stand upright.
TEST_F(Draw, ATextMeshDrawsItsGlyphsUpright) {
    Object& o = world->createObject("Label");
    o.transform().setPosition({0, 0, 10});
    auto& t = o.addComponent<TextMesh>();
    t.text = "T";
    t.characterSize = 6;
    t.fontSize = 64;
    t.color = {0, 1, 0, 1};
    frame();
    // Starts outside the picture on both sides, so the first green pixel sets all four edges. An
    // x1 still at -1 means no glyph was drawn.
    int x0 = 1000, x1 = -1, y0 = 1000, y1 = -1;  // the glyph's box, rows counted from the bottom
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (world->graphics().readPixel(x, y).g > 0.5f) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) GTEST_SKIP() << "no font to draw with";
    // Needed for the eighth taken below: with at least 9 columns it moves in by one or more.
    ASSERT_GT(x1 - x0, 8);
    ASSERT_GT(y1 - y0, 8);
    auto green = [&](int x, int y) { return world->graphics().readPixel(x, y).g > 0.5f; };
    // An eighth of the way in is under the bar but clear of the stem, so an upside-down T fails
    // both checks there. Rows are taken one in from the edge.
    int left = x0 + (x1 - x0) / 8, mid = (x0 + x1) / 2;
    EXPECT_TRUE(green(left, y1 - 1)) << "the bar is at the top";
    EXPECT_FALSE(green(left, y0 + 1)) << "nothing at the bottom left";
    EXPECT_TRUE(green(mid, y0 + 1)) << "the stem reaches the bottom";
}

// An outlined world text: a rim in the outline's colour all round the glyph, as wide as asked, and
// the glyph itself on top of it.
TEST_F(Draw, AnOutlinedTextMeshHasItsRimAllRound) {
    Object& o = world->createObject("Label");
    o.transform().setPosition({0, 0, 10});
    auto& t = o.addComponent<TextMesh>();
    t.text = "I";
    t.characterSize = 6;
    t.fontSize = 64;
    t.color = {0, 1, 0, 1};
    t.outlineColor = {1, 0, 0, 1};
    t.outlineWidth = 0.08f;
    frame();
    auto at = [&](int x, int y) { return world->graphics().readPixel(x, y); };
    int x0 = 1000, x1 = -1, y0 = 1000, y1 = -1;  // the glyph's box
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (at(x, y).g > 0.5f) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) GTEST_SKIP() << "no font to draw with";
    // Across the stem at half height, and up and down through its middle.
    const int my = (y0 + y1) / 2;
    int left = 1000, right = -1;
    for (int x = 0; x < 160; ++x)
        if (at(x, my).g > 0.5f) left = std::min(left, x), right = std::max(right, x);
    const int mx = (left + right) / 2;
    EXPECT_GT(at(mx, my).g, 0.5f) << "the glyph is over its rim";
    // 0.08 em of 6 units seen from 10 units away is some 5 pixels: beside each edge is rim.
    for (auto [x, y] : {std::pair{left - 2, my}, {right + 2, my}, {mx, y0 - 2}, {mx, y1 + 2}})
        EXPECT_GT(at(x, y).r, 0.5f) << "rim at " << x << ", " << y;
    EXPECT_LT(at(left - 12, my).r, 0.2f) << "and no wider than the outline";
}

// The interface goes over the 3D scene, the overlay line over the interface.
TEST_F(Draw, TheInterfaceAndOverlayDrawOverTheScene) {
    addBox(*world, {0, 0, 5}, {0, 1, 0, 1});
    Object& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& panel = world->createObject("Panel", &canvas);
    auto& rt = panel.addComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the panel over the whole canvas, so
    // it covers the green box at the centre.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    panel.addComponent<Image>().color = {1, 0, 0, 1};
    frame();
    EXPECT_TRUE(near(centre(), {1, 0, 0, 1}));

    world->graphics().showOverlay("Toast", 2);
    frame();
    bool anyDark = false;  // the band behind the line
    // The panel's red is 1 everywhere, so a value under 0.6 in the bottom 40 rows can only come
    // from the overlay. Every second column is enough to find a band.
    for (int x = 0; x < 160; x += 2)
        for (int y = 0; y < 40; ++y)
            if (world->graphics().readPixel(x, y).r < 0.6f) anyDark = true;
    EXPECT_TRUE(anyDark);
}

}  // namespace ls::test

namespace ls::test {

// The grass shader bends a blade's tip by the "_WaveAndDistance" phases; its root stays put.
TEST_F(Draw, GrassWavesWithItsWaveVector) {
    MeshRenderer& blade = addBox(*world, {0, 0, 10}, {0, 1, 0, 1});
    blade.transform().setLocalScale({0.3f, 6, 0.3f});
    blade.material().shader = "grass";
    blade.material().setVector("_WaveAndDistance", {0, 0, 1, 1});
    // The mean column of the green pixels in a row, which tells where the blade stands at that
    // height; -1 when the row has none.
    auto columnOf = [&](int y) {
        int sum = 0, n = 0;
        for (int x = 0; x < 160; ++x)
            if (world->graphics().readPixel(x, y).g > 0.2f) sum += x, ++n;
        return n ? float(sum) / n : -1.0f;
    };
    frame();
    // Six units tall and 10 away, the blade covers about rows 28 to 92, so row 85 is near the tip
    // and row 35 near the root.
    float tipBefore = columnOf(85), rootBefore = columnOf(35);
    blade.material().setVector("_WaveAndDistance", {0.25f, 0, 1, 1});
    frame();
    float tipAfter = columnOf(85), rootAfter = columnOf(35);
    ASSERT_GE(tipBefore, 0);
    ASSERT_GE(rootBefore, 0);
    EXPECT_GT(std::abs(tipAfter - tipBefore), 2) << "the tip sways";
    // Compared with the tip and not with zero, as row 35 is a little above the root and may move
    // slightly.
    EXPECT_LT(std::abs(rootAfter - rootBefore), std::abs(tipAfter - tipBefore)) << "the root sways less";
}

// The drawing service knows the enabled RenderSettings without searching the scene for them.
TEST_F(Draw, TheFirstEnabledRenderSettingsGiveTheLook) {
    cam->clearFlags = CameraClear::Skybox;
    // One colour for the whole sky, so the centre pixel shows which settings were used.
    auto paint = [](RenderSettings& s, Color c) { s.skyTop = s.skyHorizon = s.skyBottom = c; };
    auto& red = world->createObject("Red").addComponent<RenderSettings>();
    paint(red, {1, 0, 0, 1});
    frame();
    EXPECT_TRUE(near(centre(), {1, 0, 0, 1}));

    red.setEnabled(false);  // none: the defaults
    frame();
    const RenderSettings defaults;
    EXPECT_TRUE(near(centre(), defaults.skyHorizon)) << centre().r << " " << centre().g << " " << centre().b;

    Object& greenHolder = world->createObject("Green");
    paint(greenHolder.addComponent<RenderSettings>(), {0, 1, 0, 1});
    // Red was created first but is now enabled last, so green winning shows that the order of
    // enabling counts, not that of creation.
    red.setEnabled(true);  // enabled after the green one
    frame();
    EXPECT_TRUE(near(centre(), {0, 1, 0, 1}));

    world->destroy(greenHolder);
    frame();  // freed at the end of this frame
    // The first frame may still use the green settings; the second has only the red ones, which
    // stayed enabled and take over without being touched.
    frame();
    EXPECT_TRUE(near(centre(), {1, 0, 0, 1}));
}

}  // namespace ls::test
