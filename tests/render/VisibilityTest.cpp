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

// Writes "<object> visible" / "<object> invisible" into one log shared by many objects.
class SharedLog : public Behaviour {
    LS_COMPONENT(SharedLog)
public:
    std::vector<std::string>* out = nullptr;
    void onBecameVisible() override { out->push_back(object().name() + " visible"); }
    void onBecameInvisible() override { out->push_back(object().name() + " invisible"); }
};
}  // namespace
LS_REGISTER_COMPONENT(VisibilityLog, Behaviour)
void VisibilityLog::reflect(TypeBuilder<VisibilityLog>&) {}
LS_REGISTER_COMPONENT(SharedLog, Behaviour)
void SharedLog::reflect(TypeBuilder<SharedLog>&) {}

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

// Losing the only behaviour while seen, then gaining one again, wherever the renderer is by then.
TEST(Visibility, ARendererWhoseObjectLosesAndRegainsItsOnlyBehaviour) {
    struct Case {
        const char* name;
        vec3 whileAlone;     // where the box goes while nothing on it listens
        bool seenAlone;      // isVisible() then
        Events afterRejoin;  // what the returning behaviour has heard after one more frame
    };
    const Case cases[] = {
        {"stays in view", {0, 0, 10}, true, {"visible", "visible"}},
        {"leaves the view", {0, 0, -10}, false, {"visible"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = makeWorld(GraphicsMode::Headless);
        addCamera(*world);
        MeshRenderer& box = addBox(*world, {0, 0, 10});
        auto& log = box.object().addComponent<VisibilityLog>();
        world->frame(1.0f / 60);
        ASSERT_EQ(log.events, Events{"visible"});

        log.setEnabled(false);  // the only behaviour goes while the box is seen
        box.transform().setPosition(c.whileAlone);
        world->frame(1.0f / 60);
        EXPECT_EQ(box.isVisible(), c.seenAlone) << "worked out when asked";
        EXPECT_EQ(log.events, Events{"visible"}) << "nobody listening, nobody told";

        log.setEnabled(true);  // back: starts again from unseen
        EXPECT_FALSE(box.isVisible()) << "unseen until the next pass";
        world->frame(1.0f / 60);
        EXPECT_EQ(log.events, c.afterRejoin);
        EXPECT_EQ(box.isVisible(), c.seenAlone);
    }
}

// isVisible() is false until a pass has run since the renderer was (re-)enabled, even in view.
TEST(Visibility, ARendererEnabledThisFrameIsUnseenUntilItsFirstPass) {
    // Enables the box in update, or while being told it became visible (after this frame's tests).
    struct Enabler : Behaviour {
        MeshRenderer* box = nullptr;
        bool inUpdate = true;
        std::vector<bool> asked;
        void update() override {
            if (inUpdate && !box->isActiveAndEnabled()) enable();
        }
        void onBecameVisible() override {
            if (!inUpdate) enable();
        }
        void enable() {
            box->setEnabled(true);
            asked.push_back(box->isVisible());
        }
    };
    for (bool listened : {false, true}) {
        SCOPED_TRACE(listened ? "its object has a behaviour" : "its object has none");
        auto world = makeWorld(GraphicsMode::Headless);
        addCamera(*world);
        MeshRenderer& box = addBox(*world, {0, 0, 10});
        if (listened) box.object().addComponent<VisibilityLog>();
        world->frame(1.0f / 60);
        ASSERT_TRUE(box.isVisible());

        box.setEnabled(false);
        box.setEnabled(true);  // re-enabled between frames: passes have run before, none since
        EXPECT_FALSE(box.isVisible());
        world->frame(1.0f / 60);
        EXPECT_TRUE(box.isVisible());

        for (bool inUpdate : {true, false}) {
            SCOPED_TRACE(inUpdate ? "enabled in update" : "enabled while the pass tells");
            box.setEnabled(false);
            MeshRenderer& trigger = addBox(*world, {0, 0, 10}, {1, 0, 0, 1}, "Trigger");
            auto enabler = std::make_shared<Enabler>();
            enabler->box = &box;
            enabler->inUpdate = inUpdate;
            trigger.object().addComponent(enabler);
            world->frame(1.0f / 60);
            ASSERT_EQ(enabler->asked, std::vector<bool>{false});
            EXPECT_EQ(box.isVisible(), inUpdate) << "after the frame";
            world->frame(1.0f / 60);
            EXPECT_TRUE(box.isVisible());
            world->destroy(trigger.object());
            world->frame(1.0f / 60);
        }
    }
}

// Whatever order behaviours join in, and however renderers come and go, objects are told in the
// order their renderers were enabled.
TEST(Visibility, ObjectsAreToldInTheOrderTheirRenderersWereEnabled) {
    auto world = makeWorld(GraphicsMode::Headless);
    addCamera(*world);
    Events told;
    std::vector<MeshRenderer*> boxes;
    for (int k = 0; k < 8; ++k) boxes.push_back(&addBox(*world, {0, 0, -10}, {1, 0, 0, 1}, "B" + std::to_string(k)));
    // Many renderers come and go in between, so the list drops its holes at some pass.
    std::vector<Object*> crowd;
    for (int k = 0; k < 40; ++k) crowd.push_back(&addBox(*world, {0, 0, 10}, {1, 0, 0, 1}, "Crowd").object());
    auto listen = [&](int k) { boxes[size_t(k)]->object().addComponent<SharedLog>().out = &told; };
    for (int k : {6, 2, 4, 0}) listen(k);  // joining out of order
    world->frame(1.0f / 60);
    for (Object* o : crowd) world->destroy(*o);
    world->frame(1.0f / 60);
    boxes[4]->setEnabled(false);
    boxes[4]->setEnabled(true);  // enabled again: now the newest renderer
    listen(5);
    listen(1);

    for (MeshRenderer* b : boxes) b->transform().setPosition({0, 0, 10});
    world->frame(1.0f / 60);
    EXPECT_EQ(told, (Events{"B0 visible", "B1 visible", "B2 visible", "B5 visible", "B6 visible", "B4 visible"}));

    told.clear();
    for (MeshRenderer* b : boxes) b->transform().setPosition({0, 0, -10});
    world->frame(1.0f / 60);
    EXPECT_EQ(told, (Events{"B0 invisible", "B1 invisible", "B2 invisible", "B5 invisible", "B6 invisible", "B4 invisible"}));
}

}  // namespace ls::test
