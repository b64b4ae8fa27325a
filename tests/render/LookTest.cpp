// The renderer's options and finishing touches: the scene target (render scale, multisampling,
// the edge pass), blob shadows, the sun's highlight and glowing lamps.
#include "RenderFixture.h"

#include "platform/render/BlobShadow.h"
#include "platform/render/RenderOptions.h"
#include "platform/render/Texture.h"

#include <algorithm>

namespace ls::test {

namespace {

// Offscreen frames, 160 × 120, camera above the ground looking down at the origin.
class Look : public ::testing::Test {
protected:
    void SetUp() override {
        world = makeWorld(GraphicsMode::Offscreen);
        LS_NEED_GL(*world);
        world->graphics().setDrawWanted(true);
        cam = &addCamera(*world, "Camera", {0, 10, 0});
        cam->object().transform().setEulerAngles({90, 0, 0});  // looking straight down
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = {0, 0, 0.2f, 1};
    }
    Color at(int x, int y) { return world->graphics().readPixel(x, y); }
    void frame() { world->frame(1.0f / 60); }
    // A white unlit ground plane at y = 0, 40 × 40.
    void ground() {
        MeshRenderer& g = addBox(*world, {0, -0.5f, 0}, {1, 1, 1, 1}, "Ground");
        g.object().transform().setLocalScale({40, 1, 40});
    }
    std::unique_ptr<World> world;
    Camera* cam = nullptr;
};

}  // namespace

TEST_F(Look, TheSceneTargetFollowsScaleAndSamplesAndTheFrameKeepsItsSize) {
    addBox(*world, {0, 0, 0}, {1, 0, 0, 1});
    struct Case {
        float scale;
        int samples;
        bool smooth;
        int w, h;  // the scene's size
    };
    const int offered = 4;  // asked; held to what the driver gives
    for (const Case& c : {Case{1, 0, false, 160, 120}, Case{0.5f, 0, false, 80, 60}, Case{0.6f, 0, true, 96, 72},
                          Case{1, offered, false, 160, 120}, Case{0.1f, 0, false, 40, 30}}) {
        RenderOptions o;
        o.renderScale = c.scale;
        o.msaaSamples = c.samples;
        o.postAntiAlias = c.smooth;
        world->graphics().setOptions(o);
        frame();
        EXPECT_EQ(world->graphics().sceneWidth(), c.w) << c.scale;
        EXPECT_EQ(world->graphics().sceneHeight(), c.h) << c.scale;
        EXPECT_LE(world->graphics().sceneSamples(), c.samples) << c.scale;
        // Scaled up over the whole frame: the box in the middle, the background at the corner.
        EXPECT_TRUE(near(at(80, 60), {1, 0, 0, 1}, 0.05f)) << c.scale << " " << at(80, 60).r;
        EXPECT_TRUE(near(at(1, 1), {0, 0, 0.2f, 1}, 0.05f)) << c.scale;
    }
}

TEST_F(Look, MultisamplingSoftensAnEdgeWhereTheDriverOffersIt) {
    // A box turned 30° about the view: its edges cross pixels, which take a share of each side.
    MeshRenderer& box = addBox(*world, {0, 0, 0}, {1, 1, 1, 1});
    box.object().transform().setLocalScale({4, 1, 4});
    box.object().transform().setEulerAngles({0, 30, 0});
    auto partial = [&] {
        frame();
        int mixed = 0;
        for (int y = 30; y < 90; ++y)
            for (int x = 40; x < 120; ++x) {
                float r = at(x, y).r;
                if (r > 0.1f && r < 0.9f) ++mixed;
            }
        return mixed;
    };
    const int hard = partial();
    RenderOptions o;
    o.msaaSamples = 4;
    world->graphics().setOptions(o);
    const int soft = partial();
    EXPECT_EQ(hard, 0);
    EXPECT_GT(soft, 20);  // by multisampling, or by the edge pass standing in for it
}

TEST_F(Look, ABlobShadowDarkensTheGroundUnderItsObject) {
    ground();
    Object& thing = world->createObject("Thing");
    thing.transform().setPosition({0, 0, 0});
    auto& blob = thing.addComponent<BlobShadow>();
    blob.size = {4, 4};
    blob.strength = 0.8f;
    frame();
    const float under = at(80, 60).r, away = at(10, 10).r;
    EXPECT_LT(under, 0.4f);
    EXPECT_GT(away, 0.95f);

    // Higher up, fainter; high enough, gone.
    thing.transform().setPosition({0, 0.5f * blob.fadeHeight, 0});
    frame();
    EXPECT_GT(at(80, 60).r, under + 0.1f);
    thing.transform().setPosition({0, blob.fadeHeight + 1, 0});
    frame();
    EXPECT_GT(at(80, 60).r, 0.95f);

    // Switched off with the option.
    thing.transform().setPosition({0, 0, 0});
    RenderOptions o;
    o.blobShadows = false;
    world->graphics().setOptions(o);
    frame();
    EXPECT_GT(at(80, 60).r, 0.95f);
}

TEST_F(Look, ABlobShadowTakesItsSizeFromTheObjectsRenderers) {
    ground();
    Object& car = world->createObject("Car");
    Object& body = world->createObject("Body");
    body.setParent(&car);
    auto& r = body.addComponent<MeshRenderer>();
    r.material().shader = "unlit";
    r.material().color = {1, 1, 1, 1};
    body.transform().setLocalPosition({0, 0.5f, 0});
    body.transform().setLocalScale({1, 1, 6});  // long along z
    car.addComponent<BlobShadow>().strength = 1;
    frame();
    // Measured once, as first drawn; with the body out of the way the patch shows whole: dark
    // along z well past where a round patch would end, not far beside it along x.
    r.setEnabled(false);
    frame();
    EXPECT_LT(std::min(at(80, 60 + 25).r, at(80, 60 - 25).r), 0.5f);
    EXPECT_GT(at(80 + 25, 60).r, 0.95f);
}

TEST_F(Look, TheShadowMapDarkensTheGroundBehindCastersFromTheSun) {
    MeshRenderer& g = addBox(*world, {0, -0.5f, 0}, {1, 1, 1, 1}, "Ground");
    g.object().transform().setLocalScale({40, 1, 40});
    g.material().shader = "standard";
    world->createObject("Settings").addComponent<RenderSettings>().ambient = {0.3f, 0.3f, 0.3f, 1};
    Object& sun = world->createObject("Sun");
    sun.transform().setEulerAngles({60, 0, 0});  // down and along +z: the shadow falls 1.7 units on
    sun.addComponent<Light>().intensity = 0.5f;
    MeshRenderer& post = addBox(*world, {0, 3, 0}, {1, 0, 0, 1}, "Post");
    post.material().shader = "standard";
    post.object().transform().setLocalScale({2, 0.2f, 2});  // a slab in the air
    post.castShadows = true;
    frame();
    // Past the slab's own pixels, where its shadow lies (on one side of the centre along z).
    auto shade = [&] { return std::min(at(80, 60 - 22).r, at(80, 60 + 22).r); };
    const float plain = at(5, 5).r, under = shade();
    RenderOptions o;
    o.shadowMap = true;
    world->graphics().setOptions(o);
    frame();
    EXPECT_NEAR(at(5, 5).r, plain, 0.02f);   // far from it: as lit as before
    EXPECT_LT(shade(), under - 0.15f) << under << " " << shade();
    post.castShadows = false;  // no caster, no map
    frame();
    EXPECT_NEAR(shade(), under, 0.02f);
}

TEST_F(Look, SpecularMaterialsCatchTheSun) {
    Object& sun = world->createObject("Sun");
    sun.transform().setEulerAngles({90, 0, 0});  // shining straight down, back towards the camera
    sun.addComponent<Light>().intensity = 0.5f;
    MeshRenderer& matt = addBox(*world, {-2, 0, 0}, {0.3f, 0.3f, 0.3f, 1}, "Matt");
    MeshRenderer& shiny = addBox(*world, {2, 0, 0}, {0.3f, 0.3f, 0.3f, 1}, "Shiny");
    matt.material().shader = shiny.material().shader = "standard";
    shiny.material().specular = 0.8f;
    shiny.material().gloss = 8;
    frame();
    const float m = at(80 - 20, 60).r, s = at(80 + 20, 60).r;
    EXPECT_GT(s, m + 0.2f) << m << " " << s;
}

TEST_F(Look, BrightLampsGlowAroundThemselves) {
    MeshRenderer& lamp = addBox(*world, {0, 0, 0}, {1, 1, 1, 1}, "Lamp");
    lamp.material().emission = {1, 0, 0, 1};
    lamp.object().transform().setLocalScale({0.6f, 0.6f, 0.6f});
    frame();
    // Beside the lamp, where only its halo can reach.
    const float beside = at(80 + 6, 60).r;
    RenderOptions o;
    o.glow = false;
    world->graphics().setOptions(o);
    frame();
    EXPECT_GT(beside, at(80 + 6, 60).r + 0.05f);
}

TEST_F(Look, AtNightBrightLampsLightTheGroundAroundThem) {
    MeshRenderer& g = addBox(*world, {0, -0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}, "Ground");
    g.object().transform().setLocalScale({40, 1, 40});
    g.material().shader = "standard";
    auto& settings = world->createObject("Settings").addComponent<RenderSettings>();
    settings.ambient = {0.1f, 0.1f, 0.1f, 1};
    MeshRenderer& lamp = addBox(*world, {0, 0.5f, 0}, {1, 1, 1, 1}, "Lamp");
    lamp.material().emission = {1, 0.9f, 0.6f, 1};
    lamp.object().transform().setLocalScale({0.3f, 0.3f, 0.3f});
    RenderOptions o;
    o.glow = false;  // only the light on the ground
    world->graphics().setOptions(o);
    frame();
    const float dark = at(80 + 15, 60).r;  // 1.5 units from the lamp
    settings.emissiveLightRange = 5;
    frame();
    const float lit = at(80 + 15, 60).r;
    EXPECT_GT(lit, dark + 0.1f) << dark << " " << lit;
    EXPECT_NEAR(at(5, 5).r, dark, 0.02f);  // beyond the range: as dark as before
    o.emissiveLights = 0;  // the preset's cap
    world->graphics().setOptions(o);
    frame();
    EXPECT_NEAR(at(80 + 15, 60).r, dark, 0.02f);
}

TEST_F(Look, AShorterDrawDistanceBringsTheFogNearer) {
    MeshRenderer& box = addBox(*world, {0, 0, 0}, {1, 0, 0, 1});
    box.material().shader = "standard";
    Object& holder = world->createObject("Settings");
    auto& settings = holder.addComponent<RenderSettings>();
    settings.fog = true;
    settings.fogColor = {0, 1, 0, 1};
    settings.fogStart = 0;
    settings.fogEnd = 20;  // the box's top is 9.5 away: about half fog
    frame();
    const float g = at(80, 60).g;
    RenderOptions o;
    o.drawDistance = 0.5f;  // fog ends at 10
    world->graphics().setOptions(o);
    frame();
    EXPECT_GT(at(80, 60).g, g + 0.3f);
    o.drawDistance = 0.4f;  // fog ends at 8: the box is all fog colour
    world->graphics().setOptions(o);
    frame();
    EXPECT_TRUE(near(at(80, 60), {0, 1, 0, 1}));
}


// A fine black-and-white checker tiled far smaller than a pixel: with a mip chain every pixel
// reads as the grey average; sampled from the full-size picture alone it would be a noise of
// black and white (the shimmer of distant facades). A clamped picture keeps its plain sampling.
TEST_F(Look, TiledPicturesFarAwayAverageOutInsteadOfShimmering) {
    struct Case {
        bool repeat;
        bool averaged;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        MeshRenderer& g = addBox(*world, {0, -0.5f, 0}, {1, 1, 1, 1}, "Ground");
        g.object().transform().setLocalScale({40, 1, 40});
        auto tex = Texture::fromDefinition(R"({"kind": "checker", "width": 64, "height": 64, "size": 1,
            "colors": ["#ffffff", "#000000"], "smooth": false})");
        ASSERT_TRUE(tex);
        tex->repeat = c.repeat;
        g.material().mainTexture = tex;
        g.material().setTextureScale("_MainTex", {c.repeat ? 97.0f : 1.0f, c.repeat ? 97.0f : 1.0f});
        frame();
        float lo = 1, hi = 0;
        for (int y = 20; y < 100; y += 7)
            for (int x = 20; x < 140; x += 11) {
                lo = std::min(lo, at(x, y).r);
                hi = std::max(hi, at(x, y).r);
            }
        if (c.averaged) {
            EXPECT_GT(lo, 0.3f) << "repeat " << c.repeat;
            EXPECT_LT(hi, 0.7f) << "repeat " << c.repeat;
        } else {
            EXPECT_GT(hi - lo, 0.8f) << "a clamped 64-texel checker over 160 pixels still shows its squares";
        }
        world->destroy(g.object());
        frame();  // gone at the end of this frame
    }
}

}  // namespace ls::test
