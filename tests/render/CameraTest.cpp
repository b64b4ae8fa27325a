/*
 * Checks the mapping between world and screen in headless worlds, where nothing needs to be drawn.
 * Points go to pixels and back through the same camera, and the rays it gives are held against
 * those points and then against physics colliders. The last link is what picking objects with a
 * pointer relies on: worldToScreenPoint, screenPointToRay and raycast must agree on one
 * convention. The tests build their own worlds and share no state.
 */
#include "RenderFixture.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace ls::test {

struct ProjectionCase {
    const char* name;
    bool orthographic;
};

class CameraProjection : public ::testing::TestWithParam<ProjectionCase> {};

// The world is left-handed: +x shows right of centre, +y above it, +z is into the screen.
TEST_P(CameraProjection, MapsWorldAxesToTheScreenAndBack) {
    auto world = makeWorld(GraphicsMode::Headless, 1280, 720);
    Camera& cam = addCamera(*world);
    cam.orthographic = GetParam().orthographic;

    // The middle of 1280 × 720 is (640, 360). The z that comes back is the depth in world units,
    // here 10, not a value squeezed into 0 to 1; screenToWorldPoint needs it to undo the mapping.
    vec3 centre = cam.worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 1e-3);
    EXPECT_NEAR(centre.y, 360, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);

    vec3 right = cam.worldToScreenPoint({1, 0, 10}), up = cam.worldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 640);
    EXPECT_GT(up.y, 360);

    for (vec3 p : {vec3(2, -1, 7), vec3(-3, 2, 25), vec3(0.5f, 0.25f, 1)}) {
        vec3 s = cam.worldToScreenPoint(p);
        vec3 back = cam.screenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0, 1e-3) << p.x << "," << p.y << "," << p.z;
        Ray ray = cam.screenPointToRay(s);
        // Measured from the ray's own origin rather than the camera's position, so the check also
        // holds for orthographic rays, which start at different places. Two unit vectors have a
        // dot product of 1 only when they point the same way.
        vec3 toP = glm::normalize(p - ray.origin);
        EXPECT_NEAR(glm::dot(toP, ray.direction), 1, 1e-4);
    }
}

// The case's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Both, CameraProjection,
                         ::testing::Values(ProjectionCase{"perspective", false}, ProjectionCase{"orthographic", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, FollowsItsObjectsRotationAndViewport) {
    auto world = makeWorld(GraphicsMode::Headless, 1280, 720);
    Camera& cam = addCamera(*world);
    cam.transform().setEulerAngles({0, 90, 0});  // looking along +x
    Ray ray = cam.screenPointToRay({640, 360, 0});
    EXPECT_NEAR(ray.direction.x, 1, 1e-4);
    EXPECT_NEAR(ray.direction.z, 0, 1e-4);

    cam.viewport = {0.5f, 0, 0.5f, 1};  // the right half of the screen
    EXPECT_NEAR(cam.aspect(), 640.0f / 720.0f, 1e-5);
    // The point lies on the view axis, so it lands mid-viewport: 640 + 640 / 2 = 960. Screen
    // points count from the whole screen's corner, not the viewport's.
    vec3 s = cam.worldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(s.x, 960, 1e-2);
}

TEST(Camera, MainIsTheEnabledTaggedOrMarkedCamera) {
    auto world = makeWorld(GraphicsMode::Headless);
    EXPECT_EQ(Camera::main(*world), nullptr);
    Camera& other = addCamera(*world, "Other");
    EXPECT_EQ(Camera::main(*world), nullptr);
    Camera& tagged = addCamera(*world, "Main");
    tagged.object().setTag("MainCamera");
    EXPECT_EQ(Camera::main(*world), &tagged);
    tagged.setEnabled(false);
    EXPECT_EQ(Camera::main(*world), nullptr);
    other.isMain = true;
    EXPECT_EQ(Camera::main(*world), &other);
}

TEST(Camera, ScreenPointRayHitsTheBoxItPointsAt) {
    auto world = makeWorld(GraphicsMode::Headless, 1280, 720);
    Camera& cam = addCamera(*world);
    Object& left = addBox(*world, {-3, 0, 10}, {1, 0, 0, 1}, "Left").object();
    Object& right = addBox(*world, {3, 0, 10}, {0, 1, 0, 1}, "Right").object();
    left.addComponent<BoxCollider>();
    right.addComponent<BoxCollider>();
    world->frame(1.0f / 60);

    for (Object* target : {&left, &right}) {
        vec3 s = cam.worldToScreenPoint(target->transform().position());
        auto hit = world->physics().raycast(cam.screenPointToRay(s), 500);
        // Must stop here on a miss, as the next line reads the hit.
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object, target);
    }
    // Column 640 passes between the boxes at x = -3 and 3, and row 700 of 720 sends the ray well
    // above both.
    EXPECT_FALSE(world->physics().raycast(cam.screenPointToRay({640, 700, 0}), 500).has_value());
}

}  // namespace ls::test
