#include "RenderFixture.h"

#include <string>
#include <vector>

namespace ls::test {

namespace {
class VisibilityLog : public Behaviour {
    LS_COMPONENT(VisibilityLog)
public:
    std::vector<std::string> events;
    void onBecameVisible() override { events.push_back("visible"); }
    void onBecameInvisible() override { events.push_back("invisible"); }
};
}  // namespace
LS_REGISTER_COMPONENT(VisibilityLog, Behaviour)
void VisibilityLog::reflect(TypeBuilder<VisibilityLog>&) {}

using Events = std::vector<std::string>;

TEST(Visibility, ARendererStartsUnseenAndIsToldOnceWhenItLeavesTheOnlyView) {
    auto world = makeWorld(GraphicsMode::Headless);
    addCamera(*world);
    MeshRenderer& box = addBox(*world, {0, 0, 10});
    auto& log = box.object().addComponent<VisibilityLog>();
    EXPECT_FALSE(box.isVisible());

    world->frame(1.0f / 60);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(log.events, Events{"visible"});

    box.transform().setPosition({0, 0, -10});  // behind the camera
    for (int k = 0; k < 3; ++k) world->frame(1.0f / 60);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(log.events, (Events{"visible", "invisible"}));
}

TEST(Visibility, ARendererNeverSeenIsNeverToldItLeft) {
    auto world = makeWorld(GraphicsMode::Headless);
    addCamera(*world);
    MeshRenderer& box = addBox(*world, {0, 0, -10});
    auto& log = box.object().addComponent<VisibilityLog>();
    for (int k = 0; k < 3; ++k) world->frame(1.0f / 60);
    EXPECT_TRUE(log.events.empty());
}

TEST(Visibility, StaysVisibleWhileAnotherCameraStillSeesIt) {
    auto world = makeWorld(GraphicsMode::Headless);
    addCamera(*world, "Front");
    Camera& back = addCamera(*world, "Back", {0, 0, 20});
    back.transform().setEulerAngles({0, 180, 0});  // looking along -z
    MeshRenderer& box = addBox(*world, {0, 0, 10});
    auto& log = box.object().addComponent<VisibilityLog>();
    world->frame(1.0f / 60);

    box.transform().setPosition({0, 0, -10});  // behind Front, still in front of Back
    world->frame(1.0f / 60);
    EXPECT_EQ(log.events, Events{"visible"});

    back.setEnabled(false);
    world->frame(1.0f / 60);
    EXPECT_EQ(log.events, (Events{"visible", "invisible"}));
}

TEST(Visibility, ACameraThatCullsTheLayerDoesNotSeeIt) {
    auto world = makeWorld(GraphicsMode::Headless);
    Camera& cam = addCamera(*world);
    cam.cullingMask = ~(1u << 9);
    MeshRenderer& box = addBox(*world, {0, 0, 10});
    box.object().setLayer(9);
    auto& log = box.object().addComponent<VisibilityLog>();
    world->frame(1.0f / 60);
    EXPECT_FALSE(box.isVisible());

    cam.cullingMask = ~0u;
    world->frame(1.0f / 60);
    EXPECT_EQ(log.events, Events{"visible"});
}

// A large box whose centre is out of view but whose side reaches into it still counts as seen.
TEST(Visibility, UsesTheWorldBoundsNotTheCentre) {
    auto world = makeWorld(GraphicsMode::Headless);
    addCamera(*world);
    MeshRenderer& wall = addBox(*world, {30, 0, 10});
    world->frame(1.0f / 60);
    EXPECT_FALSE(wall.isVisible());
    wall.transform().setLocalScale({50, 1, 1});
    world->frame(1.0f / 60);
    EXPECT_TRUE(wall.isVisible());
}

TEST(Visibility, NoCameraMeansNothingIsSeen) {
    auto world = makeWorld(GraphicsMode::Headless);
    MeshRenderer& box = addBox(*world, {0, 0, 10});
    world->frame(1.0f / 60);
    EXPECT_FALSE(box.isVisible());
}

// Traffic removes itself when unseen; the pass must survive a handler destroying its object.
TEST(Visibility, AHandlerMayDestroyItsObject) {
    struct Remover : Behaviour {
        void onBecameInvisible() override { world().destroy(object()); }
    };
    auto world = makeWorld(GraphicsMode::Headless);
    addCamera(*world);
    std::vector<MeshRenderer*> boxes;
    for (int k = 0; k < 20; ++k) {
        boxes.push_back(&addBox(*world, {float(k % 5) - 2, 0, 10 + float(k)}));
        boxes.back()->object().addComponent(std::make_shared<Remover>());
    }
    world->frame(1.0f / 60);
    for (auto* b : boxes) b->transform().setPosition({0, 0, -50});
    world->frame(1.0f / 60);
    world->frame(1.0f / 60);
    EXPECT_EQ(world->find("Box"), nullptr);
}

// Only renderers whose object has a live behaviour are tested in the pass; the rest answer when asked.
TEST(Visibility, ARendererWithNoBehaviourAnswersWhenAsked) {
    auto world = makeWorld(GraphicsMode::Headless);
    addCamera(*world);
    MeshRenderer& box = addBox(*world, {0, 0, 10});
    EXPECT_FALSE(box.isVisible()) << "before its first pass";
    world->frame(1.0f / 60);
    EXPECT_TRUE(box.isVisible());
    box.transform().setPosition({0, 0, -10});
    EXPECT_FALSE(box.isVisible()) << "worked out now, not at the last pass";
    box.setEnabled(false);
    box.transform().setPosition({0, 0, 10});
    EXPECT_FALSE(box.isVisible()) << "a disabled renderer is never visible";
}

TEST(Visibility, ABehaviourJoiningASeenRendererHearsItBecomeVisible) {
    auto world = makeWorld(GraphicsMode::Headless);
    addCamera(*world);
    MeshRenderer& box = addBox(*world, {0, 0, 10});
    world->frame(1.0f / 60);
    ASSERT_TRUE(box.isVisible());
    auto& log = box.object().addComponent<VisibilityLog>();  // as a newly enabled renderer would
    world->frame(1.0f / 60);
    EXPECT_EQ(log.events, Events{"visible"});
    log.setEnabled(false);  // nothing live on the object: no longer tested, nothing told
    box.transform().setPosition({0, 0, -10});
    world->frame(1.0f / 60);
    EXPECT_EQ(log.events, Events{"visible"});
    EXPECT_FALSE(box.isVisible());
}

}  // namespace ls::test
