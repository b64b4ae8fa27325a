// Small scenes for the drawing tests: a camera at the origin looking along +z and boxes in front.
#pragma once

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace ls::test {

inline std::unique_ptr<World> makeWorld(GraphicsMode mode, int w = 160, int h = 120) {
    WorldOptions o;
    o.graphics = mode;
    o.width = w;
    o.height = h;
    return std::make_unique<World>(o);
}

inline Camera& addCamera(World& world, const std::string& name = "Camera", vec3 at = vec3(0)) {
    Object& o = world.createObject(name);
    o.transform().setPosition(at);
    return o.addComponent<Camera>();
}

inline MeshRenderer& addBox(World& world, vec3 at, Color color = {1, 0, 0, 1}, const std::string& name = "Box") {
    Object& o = world.createObject(name);
    o.transform().setPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    r.material().color = color;
    r.material().shader = "unlit";
    return r;
}

/// Offscreen drawing, or the test is skipped where no GL context can be had.
#define LS_NEED_GL(world)                                                                   \
    do {                                                                                    \
        if (!(world).graphics().ok()) GTEST_SKIP() << "no GL: " << (world).graphics().error(); \
    } while (0)

inline bool near(Color a, Color b, float tol = 0.03f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

/// Offscreen frames of 160 × 120, drawn every frame; one camera at the origin looking along +z,
/// clearing to kBackground. Skipped where no GL context can be had.
class OffscreenView : public ::testing::Test {
protected:
    void SetUp() override {
        world = makeWorld(GraphicsMode::Offscreen);
        LS_NEED_GL(*world);
        world->graphics().setDrawWanted(true);
        cam = &addCamera(*world);
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = kBackground;
    }
    Color centre() { return world->graphics().readPixel(80, 60); }
    void frame() { world->frame(1.0f / 60); }

    static constexpr Color kBackground{0, 0, 0.2f, 1};
    std::unique_ptr<World> world;
    Camera* cam = nullptr;
};

}  // namespace ls::test
