/*
 * Loads the demo scene from its file, runs it for a few frames, then looks up objects by name and
 * checks the state that drawing left on them. The world is headless, so visibility and materials
 * are tested but no pixels. Renaming an object in the scene file breaks the lookups here.
 */
#include "RenderFixture.h"

#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/SceneManager.h"

namespace ls::test {

// The demo scene shows every kind of drawing; it must load cleanly and its pieces must be seen.
TEST(DemoScene, LoadsAndIsSeenByTheMainCamera) {
    auto world = makeWorld(GraphicsMode::Headless, 1280, 720);
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(world->scenes().loadFile("scenes/demo.json", problems));
    // A load can succeed and still report problems; each one fails the test with its own text.
    for (auto& p : problems) ADD_FAILURE() << p.toString();
    // Visibility, drawn materials and particles are results of running frames, so they are read
    // only after these ten, about 0.17 seconds.
    for (int k = 0; k < 10; ++k) world->frame(1.0f / 60);

    Camera* cam = Camera::main(*world);
    ASSERT_TRUE(cam);
    for (const char* name : {"Box", "Cylinder", "Sphere", "Capsule", "Cone", "Wedge", "Quad", "Glass"}) {
        Object* o = world->find(name);
        ASSERT_TRUE(o) << name;
        auto* r = o->getComponent<MeshRenderer>();
        ASSERT_TRUE(r) << name;
        EXPECT_TRUE(r->isVisible()) << name;
    }
    auto* grass = world->find("Blade 1")->getComponent<MeshRenderer>();
    EXPECT_EQ(grass->drawnMaterial()->shader, "grass");
    EXPECT_NE(grass->drawnMaterial()->getVector("_WaveAndDistance"), vec4(0));
    EXPECT_GT(world->find("Sparks")->getComponent<ParticleSystem>()->particleCount(), 0);
    EXPECT_FALSE(world->find("Title")->getComponent<TextMesh>()->text.empty());
}

}  // namespace ls::test
