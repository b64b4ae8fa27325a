// Changes the game makes between the fixed steps of one frame: each takes effect at the very
// next physics step, whatever was told before it.
#include "PhysicsScene.h"
#include "platform/physics/BoxGeometry.h"

#include <functional>
#include <utility>

namespace {

// Counts the fixed steps; at one of them its fixedUpdate makes a change.
class AtStep : public ls::Behaviour {
public:
    int step = 0;
    int at = 3;
    std::function<void()> change;
    void fixedUpdate() override {
        if (++step == at && change) change();
    }
};

// Writes down each notification with the fixed step it came after.
class StepNotes : public ls::Behaviour {
public:
    const AtStep* clock = nullptr;
    std::vector<std::pair<std::string, int>> notes;
    void onTriggerEnter(ls::Collider& other) override { add("enter:" + other.object().name()); }
    void onTriggerExit(ls::Collider& other) override { add("exit:" + other.object().name()); }
    void onCollisionEnter(const ls::Collision& c) override { add("hit:" + c.object->name()); }

private:
    void add(std::string what) { notes.emplace_back(std::move(what), clock->step); }
};

using StepNoteList = std::vector<std::pair<std::string, int>>;

struct Scene {
    ls::World w;
    ls::Object* rider = nullptr;
    ls::Object* coin = nullptr;
    AtStep* clock = nullptr;
    StepNotes* notes = nullptr;

    Scene() {
        w.time().fixedDeltaTime = 1.0f / 480;  // eight steps a frame
        w.physics().setLayersCollide(0, 9, false);
    }
    ls::Object& box(const std::string& name, ls::vec3 pos, ls::vec3 size, bool trigger) {
        ls::Object& o = w.createObject(name);
        o.transform().setPosition(pos);
        auto& c = o.addComponent<ls::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    ls::BoxCollider& collider(ls::Object& o) { return *o.getComponent<ls::BoxCollider>(); }
};

TEST(StepChange, AChangeMadeBetweenTwoStepsOfAFrameCountsFromTheNextStep) {
    struct Case {
        const char* what;
        ls::vec3 coinAt;       // the rider's unit box sits at the origin
        bool coinIsTrigger;
        bool riderIsDynamic;
        std::function<void(Scene&)> change;  // made in the third step's fixed update of a frame
        StepNoteList told;
    };
    const Case cases[] = {
        {"a trigger grown onto the rider", {0, 0, 2}, true, false,
         [](Scene& s) { s.collider(*s.coin).setSize(ls::vec3(4)); }, {{"enter:coin", 3}}},
        {"a trigger's centre moved onto the rider", {0, 0, 2}, true, false,
         [](Scene& s) { s.collider(*s.coin).center = {0, 0, -1.5f}; }, {{"enter:coin", 3}}},
        {"a trigger moved onto the rider", {0, 0, 2}, true, false,
         [](Scene& s) { s.coin->transform().setPosition({0, 0, 0.5f}); }, {{"enter:coin", 3}}},
        {"a touching solid made a trigger", {0, 0, 0.9f}, false, false,
         [](Scene& s) { s.collider(*s.coin).isTrigger = true; }, {{"hit:coin", 0}, {"enter:coin", 3}}},
        {"a touching trigger made solid", {0, 0, 0.9f}, true, false,
         [](Scene& s) { s.collider(*s.coin).isTrigger = false; }, {{"enter:coin", 0}, {"exit:coin", 3}, {"hit:coin", 3}}},
        {"a trigger put on a layer the rider's does not meet", {0, 0, 0.5f}, true, false,
         [](Scene& s) { s.coin->setLayer(9); }, {{"enter:coin", 0}, {"exit:coin", 3}}},
        {"a trigger destroyed", {0, 0, 0.5f}, true, false, [](Scene& s) { s.w.destroy(*s.coin); },
         {{"enter:coin", 0}, {"exit:coin", 3}}},
        {"a trigger's collider destroyed", {0, 0, 0.5f}, true, false,
         [](Scene& s) { s.w.destroy(s.collider(*s.coin)); }, {{"enter:coin", 0}, {"exit:coin", 3}}},
        {"a dynamic rider's box grown onto a wall", {0, 0, 2}, false, true,
         [](Scene& s) { s.collider(*s.rider).setSize({1, 1, 3}); }, {{"hit:coin", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.rider = &s.box("rider", {0, 0, 0}, ls::vec3(1), false);
        auto& body = s.rider->addComponent<ls::Rigidbody>();
        body.useGravity = false;
        if (!c.riderIsDynamic) body.constraints = ls::FreezeAll;
        s.coin = &s.box("coin", c.coinAt, ls::vec3(1), c.coinIsTrigger);
        s.clock = &s.rider->addComponent<AtStep>();
        s.clock->change = [&] { c.change(s); };
        s.notes = &s.rider->addComponent<StepNotes>();
        s.notes->clock = s.clock;
        s.w.frame(1.0f / 60);  // what touches from the start is told before the clock starts, at 0
        s.w.frame(1.0f / 60);
        ASSERT_GE(s.clock->step, 4) << "the change must fall between two steps of one frame";
        s.w.frame(1.0f / 60);
        EXPECT_EQ(s.notes->notes, c.told);
    }
}

// A notification handler destroys a wall: a ray cast straight after passes where it stood,
// and the rider is told of nothing more about it.
TEST(StepChange, AColliderDestroyedByAHandlerIsGoneForRaysAtOnce) {
    Scene s;
    s.rider = &s.box("rider", {0, 0, 0}, ls::vec3(1), false);
    s.rider->addComponent<ls::Rigidbody>().constraints = ls::FreezeAll;
    ls::Object& coin = s.box("coin", {0, 0, 0.5f}, ls::vec3(1), true);
    ls::Object& wall = s.box("wall", {0, 0, 5}, ls::vec3(1), false);
    struct Taker : ls::Behaviour {
        ls::Object* wall = nullptr;
        std::vector<std::string> seen;
        void onTriggerEnter(ls::Collider&) override {
            const ls::Ray ahead{{0, 0, 2}, {0, 0, 1}};
            auto before = world().physics().raycast(ahead, 10);
            seen.push_back(before ? before->object->name() : "nothing");
            world().destroy(*wall);
            auto after = world().physics().raycast(ahead, 10);
            seen.push_back(after ? after->object->name() : "nothing");
        }
        void onCollisionEnter(const ls::Collision& c) override { seen.push_back("hit:" + c.object->name()); }
    };
    auto& taker = s.rider->addComponent<Taker>();
    taker.wall = &wall;
    s.w.frame(1.0f / 60);
    // Move the rider onto where the wall stood: nothing is there any more.
    s.rider->transform().setPosition({0, 0, 5});
    s.w.frame(1.0f / 60);
    s.w.frame(1.0f / 60);
    EXPECT_EQ(taker.seen, (std::vector<std::string>{"wall", "nothing"}));
    EXPECT_FALSE(coin.destroyed());
}

// Long thin boxes turned in place, frame after frame, one of them under a stretched and turned
// parent that shears it: rays find each exactly where it now lies, never where it lay, whether
// or not its turn took it outside what the broadphase last knew.
TEST(StepChange, RaysFindLongBoxesWhereverTheyAreTurned) {
    Scene s;
    const ls::vec3 size{0.2f, 4, 0.2f};
    ls::Object& stick = s.box("stick", {10, 0, 0}, size, false);
    ls::Object& frame = s.w.createObject("frame");
    frame.transform().setPosition({-10, 0, 0});
    frame.transform().setRotation(ls::angleAxis(30, ls::vec3(0, 0, 1)));
    frame.transform().setLocalScale({2.5f, 1, 1});
    ls::Object& sheared = s.w.createObject("sheared", &frame);
    sheared.addComponent<ls::BoxCollider>().size = size;
    s.w.frame(1.0f / 60);
    int hits = 0, misses = 0;
    for (int deg = 0; deg <= 360; deg += 15) {
        SCOPED_TRACE(deg);
        stick.transform().setRotation(ls::angleAxis(float(deg), ls::vec3(0, 0, 1)));
        sheared.transform().setLocalRotation(ls::angleAxis(float(deg), ls::vec3(0, 0, 1)));
        if (deg % 30 == 0) s.w.frame(1.0f / 60);  // half the turns are seen by a step first
        for (ls::Object* o : {&stick, &sheared}) {
            SCOPED_TRACE(o->name());
            ls::OrientedBox exact = ls::orientedBox(o->transform().localToWorld(), size, ls::vec3(0));
            // Rays up the world's y and along its x, crossing the box's middle, its flanks and its ends.
            std::vector<ls::Ray> rays;
            for (float d : {-4.6f, -2.5f, -1.8f, -1.0f, 0.0f, 0.7f, 1.8f, 2.5f, 4.6f}) {
                rays.push_back({{exact.pos.x + d, exact.pos.y - 15, 0}, {0, 1, 0}});
                rays.push_back({{exact.pos.x - 15, exact.pos.y + d, 0}, {1, 0, 0}});
            }
            for (const ls::Ray& ray : rays) {
                SCOPED_TRACE(ray.origin.x);
                SCOPED_TRACE(ray.origin.y);
                float t = 0;
                ls::vec3 n{0};
                bool expected = ls::rayEntersBox(exact, ray.origin, ray.direction, 40, t, n);
                auto hit = s.w.physics().raycast(ray, 40);
                ASSERT_EQ(hit.has_value(), expected);
                if (!expected) {
                    ++misses;
                    continue;
                }
                ++hits;
                EXPECT_EQ(hit->object, o);
                EXPECT_NEAR(hit->distance, t, 1e-4f);
            }
        }
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
}

}  // namespace
