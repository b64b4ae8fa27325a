/*
 * Checks the render assets from definition to result: textures and materials read from JSON, and
 * meshes made by name. The texture tests build from a string and look at single RGBA pixels
 * through one helper, which paints first because some pictures stay unpainted until asked for. The
 * file tests write a small asset tree into a temporary directory and let a World rooted there
 * resolve the names. The mesh test checks size, centring and winding triangle by triangle.
 */
#include "RenderFixture.h"

#include "platform/Assets.h"
#include "platform/render/Badge.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <filesystem>
#include <fstream>

namespace ls::test {

namespace {
// Painting comes first because a badge's rgba is empty until then, and indexing it would read past
// the end. Rows follow one another with four bytes per pixel: (3, 3) in a picture 4 wide starts at
// byte (3 * 4 + 3) * 4 = 60. The caller keeps x and y inside the picture.
Color pixel(Texture& t, int x, int y) {
    t.paintPending();
    const std::uint8_t* p = &t.rgba[(size_t(y) * t.width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}
const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};
}  // namespace

struct TextureCase {
    const char* definition;
    int x, y;   // a pixel to look at
    Color expected;
};

TEST(Texture, DefinitionsMakeThePicturesTheyDescribe) {
    // Probes sit close to the edges between colours. With size 2, rows 1 and 2 fall in bands 0 and
    // 1, so red turns to blue between them. With size 4, (5, 1) lies in checker cell (1, 0), an
    // odd sum and blue, while (5, 5) lies in cell (1, 1), an even sum and red.
    const TextureCase cases[] = {
        {R"({"kind": "solid", "width": 4, "height": 4, "color": "#00ff00"})", 3, 3, {0, 1, 0, 1}},
        {R"({"kind": "stripes", "width": 8, "height": 8, "size": 2, "colors": [[1,0,0], [0,0,1]]})", 0, 1, kRed},
        {R"({"kind": "stripes", "width": 8, "height": 8, "size": 2, "colors": [[1,0,0], [0,0,1]]})", 0, 2, kBlue},
        {R"({"kind": "stripes", "vertical": true, "width": 8, "height": 8, "size": 2, "colors": [[1,0,0], [0,0,1]]})", 2, 0, kBlue},
        {R"({"kind": "checker", "width": 8, "height": 8, "size": 4, "colors": [[1,0,0], [0,0,1]]})", 5, 1, kBlue},
        {R"({"kind": "checker", "width": 8, "height": 8, "size": 4, "colors": [[1,0,0], [0,0,1]]})", 5, 5, kRed},
        {R"({"kind": "gradient", "width": 2, "height": 3, "colors": [[1,0,0], [0,0,1]]})", 1, 0, kRed},    // top
        {R"({"kind": "gradient", "width": 2, "height": 3, "colors": [[1,0,0], [0,0,1]]})", 1, 2, kBlue},   // bottom
    };
    for (const auto& c : cases) {
        std::string error;
        auto t = Texture::fromDefinition(c.definition, &error);
        ASSERT_TRUE(t) << c.definition << ": " << error;
        // One step of a colour byte is about 0.004, so 0.01 forgives two steps of rounding.
        EXPECT_TRUE(near(pixel(*t, c.x, c.y), c.expected, 0.01f)) << c.definition << " at " << c.x << "," << c.y;
    }
}

TEST(Texture, NoiseIsSeededAndStaysBetweenItsColours) {
    const char* def = R"({"kind": "noise", "width": 32, "height": 32, "size": 8, "seed": 7, "colors": [[0,0,0], [1,1,1]]})";
    auto a = Texture::fromDefinition(def), b = Texture::fromDefinition(def);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->rgba, b->rgba);
    // The limits start crossed over, so the first pixel sets both. An empty picture would leave
    // them at 255 and 0 and fail the check below, although two empty pictures compare equal above.
    std::uint8_t lo = 255, hi = 0;
    for (size_t k = 0; k < a->rgba.size(); k += 4) lo = std::min(lo, a->rgba[k]), hi = std::max(hi, a->rgba[k]);
    EXPECT_LT(lo, hi);  // not flat
}

// A 40×40 badge with a 4-pixel shadow: the face spans rows 1..35, its corners are rounded by 10.
TEST(Texture, BadgesHaveARoundedFaceADropShadowAndAnIconOnTop) {
    // Both face colours are the same red, so the differences in shade tested below cannot come
    // from a gradient between them.
    const char* plain = R"({"kind": "badge", "width": 40, "height": 40, "colors": ["#ff0000", "#ff0000"], "radius": 10, "shadow": 4})";
    const char* paused = R"({"kind": "badge", "width": 40, "height": 40, "colors": ["#ff0000", "#ff0000"], "radius": 10,
                             "shadow": 4, "icon": "pause", "iconSize": 1, "iconColor": "#0000ff"})";
    auto face = Texture::fromDefinition(plain), icon = Texture::fromDefinition(paused);
    ASSERT_TRUE(face && icon);
    // Painted only when its pixels are wanted: a run that draws nothing paints no badge.
    EXPECT_TRUE(face->rgba.empty());
    // The size is known while the pixels are still unpainted. The first pixel() call below paints
    // the face, so the emptiness check has to stay ahead of it.
    EXPECT_EQ(face->width, 40);
    EXPECT_FALSE(face->repeat) << "a face is not a tile";
    struct Probe { int x, y; float alphaAtLeast, alphaAtMost; const char* what; };
    const Probe probes[] = {
        {0, 0, 0, 0.01f, "the rounded corner is clear"},
        {20, 20, 0.99f, 1, "the middle is solid"},
        {20, 36, 0.05f, 0.5f, "below the face: a faint shadow"},
        {20, 1, 0.2f, 1, "the top edge is part of the face"},
    };
    for (const auto& p : probes) {
        float a = pixel(*face, p.x, p.y).a;
        EXPECT_GE(a, p.alphaAtLeast) << p.what;
        EXPECT_LE(a, p.alphaAtMost) << p.what;
    }
    EXPECT_GT(pixel(*face, 20, 20).r, 0.8f);
    // Pure red has no green of its own, so extra green at row 3 shows something light mixed over
    // the face.
    EXPECT_GT(pixel(*face, 20, 3).g, pixel(*face, 20, 20).g + 0.05f) << "a light rim along the top";
    EXPECT_LT(pixel(*face, 1, 20).r, pixel(*face, 20, 20).r) << "a darker outer edge";
    // The pause icon's two bars sit left and right of the centre, with a gap between them.
    EXPECT_TRUE(near(pixel(*icon, 13, 18), kBlue, 0.05f));
    // Columns 13 and 26 mirror each other about 19.5, the middle of columns 0 to 39.
    EXPECT_TRUE(near(pixel(*icon, 26, 18), kBlue, 0.05f));
    EXPECT_GT(pixel(*icon, 20, 18).r, 0.8f) << "the face shows between the bars";
}

TEST(Texture, EveryBadgeIconIsInsideItsSquare) {
    for (const char* name : {"brake", "nitrous", "fire", "missile", "camera", "pause", "coin", "clock", "distance"}) {
        // A negative distance means inside the icon. The 33 grid steps map 0, 16 and 32 to -1, 0
        // and 1, so the samples cover the whole square, edges included.
        bool inside = false, outsideAtCorners = true;
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x) inside |= badgeIconDistance(name, vec2(x, y) / 16.0f - 1.0f) < 0;
        for (vec2 corner : {vec2(-1, -1), vec2(1, -1), vec2(-1, 1), vec2(1, 1)}) outsideAtCorners &= badgeIconDistance(name, corner) > 0;
        EXPECT_TRUE(inside) << name;
        EXPECT_TRUE(outsideAtCorners) << name;
    }
}

TEST(Texture, BadDefinitionsSayWhy) {
    for (const char* def : {"not json", R"({"kind": "plaid"})", R"({"kind": "solid", "width": 0})",
                            R"({"kind": "solid", "colors": ["#12"]})", R"({"kind": "solid", "width": 100000})",
                            R"({"kind": "badge", "icon": "teapot"})", R"({"kind": "badge", "icon": 3})",
                            R"({"kind": "badge", "shadow": -1})", R"({"kind": "badge", "iconSize": 2})",
                            R"({"kind": "badge", "iconColor": "blue-ish"})"}) {
        // Declared inside the loop so that each definition has to produce its own message; one
        // left from an earlier case cannot pass for it.
        std::string error;
        EXPECT_FALSE(Texture::fromDefinition(def, &error)) << def;
        EXPECT_FALSE(error.empty()) << def;
    }
}

class AssetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        root = std::filesystem::temp_directory_path() / ("ls_render_assets_" + std::to_string(::getpid()));
        // An ofstream does not create missing directories, so both must exist before the first
        // write.
        std::filesystem::create_directories(root / "materials");
        std::filesystem::create_directories(root / "textures");
        write("textures/road.json", R"({"kind": "stripes", "width": 4, "height": 4, "size": 1})");
        write("materials/road.json", R"({"color": [0.5, 0.5, 0.5], "texture": "road", "offsets": {"_MainTex": [0, 0.25]}})");
        write("materials/grass.json", R"({"shader": "grass", "vectors": {"_WaveAndDistance": [1, 2, 3, 4]},
                                          "texture": {"kind": "solid", "color": [0, 1, 0]}})");
        write("materials/broken.json", R"({"colour": [1, 0, 0]})");
        WorldOptions o;
        o.assetsRoot = root.string();
        world = std::make_unique<World>(o);
    }
    void TearDown() override {
        // The world goes before the directory its assets come from.
        world.reset();
        std::filesystem::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file when
    // this returns.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    std::filesystem::path root;
    std::unique_ptr<World> world;
};

TEST_F(AssetFiles, MaterialsAndTexturesLoadByName) {
    auto road = world->assets().get<Material>("road");
    ASSERT_TRUE(road);
    ASSERT_TRUE(road->mainTexture);
    // Compares pointers: the material must hold the very texture that a lookup by name returns,
    // not an equal copy.
    EXPECT_EQ(road->mainTexture, world->assets().get<Texture>("road"));
    EXPECT_EQ(road->textureOffset("_MainTex"), vec2(0, 0.25f));
    // The file sets only an offset, so the scale falls back to 1.
    EXPECT_EQ(road->textureScale("_MainTex"), vec2(1, 1));

    auto grass = world->assets().get<Material>("grass");
    ASSERT_TRUE(grass);
    EXPECT_EQ(grass->shader, "grass");
    EXPECT_EQ(grass->getVector("_WaveAndDistance"), vec4(1, 2, 3, 4));
    // The inline texture gives no size; 64 is the default width.
    EXPECT_EQ(grass->mainTexture->width, 64);

    EXPECT_FALSE(world->assets().get<Material>("broken"));
    EXPECT_FALSE(world->assets().get<Material>("missing"));
    // Taken relative to the textures directory, this name would reach a file that does exist, and
    // the lookup must still give null.
    EXPECT_FALSE(world->assets().get<Texture>("../materials/road"));
}

TEST_F(AssetFiles, InlineDefinitionsBuildMaterialsAndTextures) {
    std::string error;
    // The cast gives null both for a failed build and for an asset of another type, so one
    // assertion covers the two.
    auto m = std::dynamic_pointer_cast<Material>(
        world->assets().build("material", R"({"color": "#ff0000", "texture": "road", "transparent": true})", error));
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(m->transparent);
    EXPECT_EQ(m->mainTexture, world->assets().get<Texture>("road"));

    EXPECT_FALSE(world->assets().build("material", R"({"texture": "nowhere"})", error));
    EXPECT_NE(error.find("nowhere"), std::string::npos);
    EXPECT_TRUE(world->assets().build("texture", R"({"kind": "checker"})", error));
}

TEST_F(AssetFiles, EachRendererGetsItsOwnMaterialInstance) {
    auto shared = world->assets().get<Material>("road");
    Object& a = world->createObject("A");
    Object& b = world->createObject("B");
    auto& ra = a.addComponent<MeshRenderer>();
    auto& rb = b.addComponent<MeshRenderer>();
    ra.sharedMaterial = rb.sharedMaterial = shared;
    // From here ra has a material of its own. Its changes must not reach rb, which still shows the
    // file's offset (0, 0.25) and grey, nor the shared material.
    ra.material().setTextureOffset("_MainTex", {0.5f, 0});
    ra.setTint({1, 0, 0, 1});
    EXPECT_EQ(ra.material().textureOffset("_MainTex"), vec2(0.5f, 0));
    EXPECT_EQ(rb.drawnMaterial()->textureOffset("_MainTex"), vec2(0, 0.25f));
    EXPECT_EQ(rb.tint(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(shared->color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST(Mesh, PrimitivesAreUnitSizedCentredAndWoundOutward) {
    for (const char* name : {"box", "cylinder", "sphere", "capsule", "cone", "plane", "quad", "wedge", "bevelBox", "tyre"})
        for (bool flat : {false, true}) {
            auto m = Mesh::primitive(name, flat);
            ASSERT_TRUE(m) << name;
            ASSERT_FALSE(m->indices.empty()) << name;
            // The two corners cancel out when the box is centred on the origin.
            EXPECT_LE(glm::length(m->boundsMin + m->boundsMax), 1e-4) << name;  // centred
            vec3 size = m->boundsMax - m->boundsMin;
            // Only the longest side has to be 1; a flat or slim shape may be smaller along the
            // others.
            EXPECT_NEAR(std::max({size.x, size.y, size.z}), 1, 1e-4) << name;
            // Left-handed: seen from outside, counter-clockwise triangles have cross(b-a, c-a) inward.
            bool closed = std::string(name) != "plane" && std::string(name) != "quad";
            vec3 inside{0};  // the vertex average lies inside every closed convex primitive
            for (vec3 p : m->positions) inside += p / float(m->positions.size());
            int outward = 0, total = 0;
            for (size_t k = 0; k + 2 < m->indices.size(); k += 3) {
                vec3 a = m->positions[m->indices[k]], b = m->positions[m->indices[k + 1]], c = m->positions[m->indices[k + 2]];
                vec3 n = glm::cross(b - a, c - a);
                // The cross product's length is twice the triangle's area; one with no area faces
                // nowhere and is not counted.
                if (glm::length(n) < 1e-9f) continue;
                ++total;
                // For a = (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is (0,0,1), so the
                // outward side is -z, hence the minus sign.
                if (glm::dot(-n, m->normals[m->indices[k]]) > 0) ++outward;
                // Tests the winding against the shape itself, so normals and winding that are both
                // reversed, and thus agree, still fail.
                if (closed) {
                    EXPECT_GT(glm::dot(-n, (a + b + c) / 3.0f - inside), 0) << name << " triangle " << k / 3 << " faces inward";
                }
            }
            EXPECT_EQ(outward, total) << name << (flat ? " flat" : "");
        }
    EXPECT_FALSE(Mesh::primitive("teapot"));
}

}  // namespace ls::test
