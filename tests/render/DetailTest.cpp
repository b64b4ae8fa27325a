// What the drawing leaves out or simplifies: curved shapes get coarser as they shrink on screen;
// what is smaller than a pixel, or lies wholly past the fog's end, is not drawn at all.
#include "RenderFixture.h"

#include "platform/render/Mesh.h"

namespace ls::test {

class Detail : public OffscreenView {
protected:
    MeshRenderer& shape(const std::string& mesh, vec3 at, vec3 scale) {
        MeshRenderer& r = addBox(*world, at);
        r.mesh = mesh;
        r.transform().setLocalScale(scale);
        return r;
    }
    int trianglesDrawn() {
        frame();
        return world->graphics().stats().triangles;
    }
    static int triangles(const Mesh& m) { return int(m.indices.size() / 3); }
};

TEST_F(Detail, CurvedShapesGetCoarserAsTheirCurvesShrinkOnScreen) {
    const auto sphere = Mesh::primitive("sphere");
    const auto cylinder = Mesh::primitive("cylinder");
    ASSERT_EQ(sphere->lods.size(), 2u);
    ASSERT_EQ(cylinder->lods.size(), 2u);
    EXPECT_TRUE(Mesh::primitive("box")->lods.empty()) << "flat sides lose nothing at any size";
    // At 160 × 120 and 60° a unit one unit away is about 104 pixels: a ball of radius 0.5 is
    // about 35 pixels 2 away, 11 at 5 and under 3 at 20.
    const struct {
        const char* mesh;
        vec3 scale;
        float distance;
        int level;  // -1 the finest, else the index of the coarser version
    } cases[] = {
        {"sphere", vec3(1), 2, -1},
        {"sphere", vec3(1), 5, 0},
        {"sphere", vec3(1), 20, 1},
        {"sphere", vec3(4), 20, 0},  // bigger is finer at the same distance
        // A long thin pole: its length does not make its round section any finer.
        {"cylinder", {0.1f, 20, 0.1f}, 10, 1},
        {"cylinder", {1, 0.1f, 1}, 2, -1},
    };
    for (const auto& c : cases) {
        MeshRenderer& r = shape(c.mesh, {0, 0, c.distance}, c.scale);
        const Mesh& full = *Mesh::primitive(c.mesh);
        const int expected = triangles(c.level < 0 ? full : *full.lods[size_t(c.level)].mesh);
        EXPECT_EQ(trianglesDrawn(), expected) << c.mesh << " at " << c.distance;
        r.object().setActive(false);
    }
}

TEST_F(Detail, AnOrthographicViewDrawsTheFinestAtAnySize) {
    cam->orthographic = true;
    cam->orthographicSize = 500;
    shape("sphere", {0, 0, 50}, vec3(1));
    EXPECT_EQ(trianglesDrawn(), triangles(*Mesh::primitive("sphere")));
}

TEST_F(Detail, WhatIsSmallerThanAPixelOnScreenIsNotDrawn) {
    // A 4 cm box: about 2 pixels across at 1 away, a tenth of a pixel at 20.
    const struct {
        float distance;
        bool orthographic;
        int drawn;
    } cases[] = {{1, false, 1}, {20, false, 0}, {20, true, 1}};
    for (const auto& c : cases) {
        cam->orthographic = c.orthographic;
        MeshRenderer& r = shape("box", {0, 0, c.distance}, vec3(0.04f));
        frame();
        EXPECT_EQ(world->graphics().stats().renderersDrawn, c.drawn) << c.distance << (c.orthographic ? " orthographic" : "");
        r.object().setActive(false);
    }
}

TEST_F(Detail, NothingWhollyPastTheFogsEndIsDrawnAgainstTheSky) {
    cam->clearFlags = CameraClear::Skybox;
    auto& settings = world->createObject("Settings").addComponent<RenderSettings>();
    settings.fog = true;
    settings.fogStart = 5;
    settings.fogEnd = 30;
    shape("box", {0, 0, 40}, vec3(2));  // nearest face 39 away
    shape("box", {3, 0, 30}, vec3(2));  // reaches back to 29
    MeshRenderer& halfFogged = shape("box", {-3, 0, 40}, vec3(2));
    halfFogged.material().fog = 0.5f;  // still shows through the fog
    frame();
    EXPECT_EQ(world->graphics().stats().renderersDrawn, 2);

    // Over a solid background the fogged box stands out; without fog it is seen like any other.
    cam->clearFlags = CameraClear::SolidColor;
    frame();
    EXPECT_EQ(world->graphics().stats().renderersDrawn, 3);
    cam->clearFlags = CameraClear::Skybox;
    settings.fog = false;
    frame();
    EXPECT_EQ(world->graphics().stats().renderersDrawn, 3);
}

}  // namespace ls::test
