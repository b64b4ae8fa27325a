/*
 * Checks how a ground strip lays and removes road pieces around its holder, how two trigger blocks
 * leapfrog as a rider enters them, and how a traffic holder streams objects ahead. The Road
 * fixture builds a world with a main camera; Blocks and Stream extend it with their own objects.
 * Tests mostly call the generating methods and trigger handlers directly, and run frames where
 * starting, timers or physics steps matter. The block counter and the crash event are static and
 * outlive a world, so the base fixture resets them.
 */
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "rider/playerBIKEControl.h"
#include "world/GroundController.h"
#include "world/RoadGenerator.h"
#include "world/TrafficGenerator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Timed expectations below count in these steps: 30 frames are half a second.
constexpr float kFrame = 1.0f / 60;

/// A road-piece template: centred on its position, its length the local z scale of "floor".
ls::Template piece(ls::World& w, const std::string& name, float length) {
    // The world owns the object; the template keeps a weak reference, so a template is usable only
    // while its object lives in the world.
    ls::Object& t = w.createObject(name);
    t.transform().setPosition({0, -500, -5000});  // the templates sit out of the way
    ls::Object& floor = w.createObject("floor", &t);
    floor.transform().setLocalScale({10, 1, length});
    ls::Template tmpl;
    tmpl.object = t.weak_from_this();
    tmpl.name = name;
    return tmpl;
}

// The piece must have a "floor" child, because the search result is dereferenced at once.
// Floorless pieces have to be skipped before calling this.
float lengthOf(ls::Object& p) { return p.findChild("floor")->transform().localScale().z; }

struct Road : ::testing::Test {
    ls::World w;
    ls::Object* holder = nullptr;
    GroundController* ground = nullptr;
    void SetUp() override {
        playerBIKEControl::gameEnded.clear();
        // The counter supplies the number in a moved block's name, so starting from 1 makes the
        // first move of each test produce "road1".
        RoadGenerator::roadBlockCount = 1;
        ls::Object& cam = w.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<ls::Camera>().isMain = true;
    }
    void TearDown() override { playerBIKEControl::gameEnded.clear(); }
    // Leaves the ground started with two templates of different length, 40 and 60, so the tests
    // have to read a laid piece's length instead of assuming one.
    void buildGround(float width) {
        holder = &w.createObject("GroundHolder");
        ground = &holder->addComponent<GroundController>();
        ground->availableRooms = {piece(w, "Straight", 40), piece(w, "Bridge", 60)};
        w.frame(kFrame);  // starts it; the first physics step waits for the start
        // Set after the frame, because starting the controller computes this width from the camera
        // and would overwrite an earlier value.
        ground->screenWidthInPoints = width;
    }
    // Runs one generation pass without a frame, so a test controls exactly how many passes happen
    // between its checks.
    void step() { ground->GenerateRoomIfRequired(); }
};

// Both widths are multiples of the view width, which is 2 x size x aspect. With size 4 that is 8 x
// aspect: the ground looks 15 widths ahead (120 x aspect) and the traffic 20 (160 x aspect).
TEST_F(Road, LookAheadComesFromTheMainCamerasSizeAndShape) {
    auto* cam = ls::Camera::main(w);
    cam->orthographicSize = 4;
    holder = &w.createObject("GroundHolder");
    ground = &holder->addComponent<GroundController>();
    auto& generator = holder->addComponent<TrafficGenerator>();
    w.frame(kFrame);
    EXPECT_NEAR(ground->screenWidthInPoints, 4 * 30 * cam->aspect(), 1e-3f);
    EXPECT_NEAR(generator.screenWidthInPoints, 4 * 40 * cam->aspect(), 1e-3f);
}

TEST_F(Road, PiecesAreLaidEndToEndFromZeroUntilOneStartsBeyondTheLookAhead) {
    buildGround(100);
    // Empties whatever the starting frame may have laid, so the next pass has to begin the road at
    // zero.
    ground->currentRooms.clear();
    step();
    ASSERT_EQ(ground->currentRooms.size(), 1u);
    ls::Object& first = *ground->currentRooms[0];
    float len = lengthOf(first);
    // Positions are centres, so a 40 long piece sits at z = 20 and a 60 long one at z = 30.
    EXPECT_EQ(first.transform().position(), ls::vec3(0, 3.5f, len / 2)) << "spans z = 0 to its length";

    // Twenty passes are ample: even with the shorter piece throughout, the starts run 0, 40, 80,
    // 120, and the fourth is already beyond 100.
    for (int k = 0; k < 20; ++k) step();
    float end = 0;
    for (auto& p : ground->currentRooms) {
        float l = lengthOf(*p);
        float start = p->transform().position().z - l / 2;
        EXPECT_NEAR(start, end, 1e-3f) << "each piece begins where the last one ends";
        end = start + l;
    }
    float lastStart = ground->currentRooms.back()->transform().position().z - lengthOf(*ground->currentRooms.back()) / 2;
    // The comparison is strict. With lengths 40, 60, 40 the starts are 0, 40 and 100; a start at
    // exactly 100 does not end the laying, so one more piece follows at 140.
    EXPECT_GT(lastStart, 100);
    // Indexing the last but one is valid here: the longest pieces give starts 0, 60 and 120, so at
    // least three have been laid.
    ls::Object& prev = *ground->currentRooms[ground->currentRooms.size() - 2];
    EXPECT_LE(prev.transform().position().z - lengthOf(prev) / 2, 100) << "no piece more than needed";

    // Standing still: nothing more is added and nothing removed.
    size_t laid = ground->currentRooms.size();
    for (int k = 0; k < 10; ++k) step();
    EXPECT_EQ(ground->currentRooms.size(), laid);
}

TEST_F(Road, APieceEndingExactlyAtTheLookBehindStaysAndGoesOnceStrictlyBehind) {
    buildGround(100);
    ls::Object& behind = w.createObject("Old");
    w.createObject("floor", &behind).transform().setLocalScale({1, 1, 40});
    behind.transform().setPosition({0, 3.5f, -120});  // ends at z = -100
    ls::Object& ahead = w.createObject("Far");
    w.createObject("floor", &ahead).transform().setLocalScale({1, 1, 40});
    ahead.transform().setPosition({0, 3.5f, 200});  // starts beyond z + w: nothing is added
    // Replaces the list with two handmade pieces, so the pass judges known edges: one ends at
    // -100, the other starts at 180, well beyond the look-ahead of 100.
    ground->currentRooms = {&behind, &ahead};
    step();
    EXPECT_EQ(ground->currentRooms.size(), 2u);
    EXPECT_FALSE(behind.destroyed());
    // The look-behind edge moves to -99.99, and the piece ending at -100 is now strictly behind
    // it.
    holder->transform().setPosition({0, 0, 0.01f});
    step();
    ASSERT_EQ(ground->currentRooms.size(), 1u);
    // The reference can still be read because no frame has run since the removal; a removed object
    // is freed at the end of a frame.
    EXPECT_TRUE(behind.destroyed());
    EXPECT_EQ(ground->currentRooms[0].get(), &ahead);
}

TEST_F(Road, APieceStartingExactlyAtTheLookAheadDoesNotStopAdding) {
    buildGround(100);
    ls::Object& edge = w.createObject("Edge");
    w.createObject("floor", &edge).transform().setLocalScale({1, 1, 40});
    edge.transform().setPosition({0, 3.5f, 120});  // starts at z + w exactly
    ground->currentRooms = {&edge};
    step();
    ASSERT_EQ(ground->currentRooms.size(), 2u);
    // The handmade piece spans 100 to 140, so the new one must begin at 140 whichever template was
    // chosen. Its own length is read back to turn its centre into a start.
    EXPECT_NEAR(ground->currentRooms[1]->transform().position().z - lengthOf(*ground->currentRooms[1]) / 2, 140, 1e-3f);
}

TEST_F(Road, PiecesWithoutAFloorAreNeverLaidNorCounted) {
    // A template without "floor" has no length: it is never copied, and such a piece already on
    // the road neither stops adding nor moves where the next piece begins.
    buildGround(100);
    ls::Template bare;
    {
        ls::Object& t = w.createObject("Bare");
        t.transform().setPosition({0, -500, -5000});
        w.createObject("kerb", &t);
        bare.object = t.weak_from_this();
        bare.name = "Bare";
    }
    struct Case {
        const char* what;
        bool withFloored;
    };
    for (Case c : {Case{"only floorless templates", false}, Case{"floorless among floored ones", true}}) {
        SCOPED_TRACE(c.what);
        for (auto& p : ground->currentRooms) w.destroy(*p);
        ground->currentRooms.clear();
        // Lets the destroyed pieces really leave the world before objects are counted. Anything
        // this frame lays itself is dropped from the list below but stays in the world, so it
        // belongs to the baseline count.
        w.frame(kFrame);
        ground->availableRooms = {bare};
        if (c.withFloored) ground->availableRooms.push_back(piece(w, "Straight", 40));
        ls::Object& stray = w.createObject("Stray");  // a floorless piece far ahead
        stray.transform().setPosition({0, 3.5f, 500});
        ground->currentRooms = {&stray};
        // Taken after the templates and the stray exist, so any later difference comes from the
        // passes alone.
        const size_t objectsBefore = w.objectCount();
        // Far more passes than the four pieces the road needs, which leaves room for passes that
        // add nothing.
        for (int k = 0; k < 60; ++k) step();
        size_t laid = 0;
        float end = 0;
        for (auto& p : ground->currentRooms) {
            // The stray must be skipped, since it has no floor to measure.
            if (p.get() == &stray) continue;
            ++laid;
            EXPECT_EQ(p->name(), "Straight");
            float start = p->transform().position().z - lengthOf(*p) / 2;
            EXPECT_NEAR(start, end, 1e-3f);
            end = start + lengthOf(*p);
        }
        if (c.withFloored) {
            // Had the stray at z = 500 counted as a piece beyond the look-ahead, laying would have
            // stopped at once and this end would be 0. With 40 long pieces the road should end at
            // 160.
            EXPECT_GT(end, 100) << "the road reaches past the look-ahead as if the stray were not there";
            EXPECT_EQ(w.objectCount(), objectsBefore + laid * 2) << "a piece and its floor, nothing more";
        } else {
            EXPECT_EQ(laid, 0u);
            EXPECT_EQ(w.objectCount(), objectsBefore) << "nothing is built";
        }
        w.destroy(stray);
        ground->currentRooms.clear();
    }
}

TEST_F(Road, APieceRemovedBySomethingElseIsDroppedFromTheList) {
    buildGround(100);
    for (int k = 0; k < 5; ++k) step();
    size_t laid = ground->currentRooms.size();
    ASSERT_GE(laid, 2u);
    w.destroy(*ground->currentRooms.front());
    // The frame completes the destruction, so the following pass meets a list entry whose object
    // is gone.
    w.frame(kFrame);
    step();
    for (auto& p : ground->currentRooms) EXPECT_TRUE(ls::isAlive(p));
}

TEST_F(Road, PiecesFollowAMovingHolderEveryPhysicsStep) {
    buildGround(100);
    for (int k = 0; k < 120; ++k) {
        // Moves 5 units a frame, 600 in all, and leaves the laying to the component's own physics
        // step instead of calling step().
        holder->transform().translate({0, 0, 5}, ls::Space::World);
        w.frame(kFrame);
    }
    float z = holder->transform().position().z;
    for (auto& p : ground->currentRooms) {
        float l = lengthOf(*p);
        float start = p->transform().position().z - l / 2;
        EXPECT_GE(start + l, z - 100) << "nothing far behind is kept";
    }
    float lastStart = ground->currentRooms.back()->transform().position().z - lengthOf(*ground->currentRooms.back()) / 2;
    // The slack of 120 is two of the longest pieces, so the road may lag the fast holder a little
    // without failing.
    EXPECT_GT(lastStart, z + 100 - 120) << "the road keeps up";
}

// Two trigger blocks 100 apart, each told to move the other by 200, plus a tagged rider whose
// collider is handed straight to the trigger handlers.
struct Blocks : Road {
    RoadGenerator* first = nullptr;
    RoadGenerator* second = nullptr;
    ls::Object* a = nullptr;
    ls::Object* b = nullptr;
    ls::Object* rider = nullptr;
    void SetUp() override {
        Road::SetUp();
        a = &w.createObject("blockA");
        b = &w.createObject("blockB");
        b->transform().setPosition({0, 0, 100});
        a->addComponent<ls::BoxCollider>().isTrigger = true;
        b->addComponent<ls::BoxCollider>().isTrigger = true;
        first = &a->addComponent<RoadGenerator>();
        second = &b->addComponent<RoadGenerator>();
        first->otherRoadBlock = b;
        first->BlockDistance = 200;
        second->otherRoadBlock = a;
        second->BlockDistance = 200;
        rider = &w.createObject("Rider");
        rider->setTag("Player");
        rider->addComponent<ls::BoxCollider>();
        // Gives the components their start before any handler is called by hand.
        w.frame(kFrame);
    }
    ls::Collider& riderBox() { return *rider->getComponent<ls::Collider>(); }
};

TEST_F(Blocks, ARiderEntryMovesTheOtherBlockAheadAndNamesIt) {
    first->onTriggerEnter(riderBox());
    EXPECT_EQ(b->name(), "road1");
    // The block moves by the distance from where it stands, 100 + 200, not to a fixed place.
    EXPECT_NEAR(b->transform().position().z, 300, 1e-3f);
    EXPECT_TRUE(first->justOnce);
    second->onTriggerEnter(riderBox());
    // The number comes from the shared static counter: the first block's move used 1, so the
    // second block's move uses 2 and leaves 3 for the next.
    EXPECT_EQ(a->name(), "road2") << "one count over every block";
    EXPECT_EQ(RoadGenerator::roadBlockCount, 3);
}

TEST_F(Blocks, TheBlockIsLockedForHalfASecondAfterAMove) {
    first->onTriggerEnter(riderBox());
    // 25 frames are about 0.42 s, still inside the lock; the 10 further on make about 0.58 s, just
    // past it.
    for (int k = 0; k < 25; ++k) w.frame(kFrame);
    first->onTriggerEnter(riderBox());
    EXPECT_NEAR(b->transform().position().z, 300, 1e-3f) << "a second entry within 0.5 s does nothing";
    for (int k = 0; k < 10; ++k) w.frame(kFrame);
    EXPECT_FALSE(first->justOnce);
    first->onTriggerEnter(riderBox());
    EXPECT_NEAR(b->transform().position().z, 500, 1e-3f);
}

TEST_F(Blocks, MovesAlongTheOtherBlocksOwnAxes) {
    b->transform().setEulerAngles({0, 90, 0});
    first->onTriggerEnter(riderBox());
    // A yaw of 90 degrees turns the block's forward onto +x, so the 200 units go into x and z
    // keeps its 100.
    EXPECT_NEAR(b->transform().position().x, 200, 1e-3f);
    EXPECT_NEAR(b->transform().position().z, 100, 1e-3f);
}

TEST_F(Blocks, OnlyTagsContainingACapitalPlayerMoveBlocks) {
    const char* tags[] = {"player", "Untagged", "trafficCar"};
    for (const char* tag : tags) {
        rider->setTag(tag);
        first->onTriggerEnter(riderBox());
        EXPECT_EQ(b->name(), "blockB") << tag;
    }
    rider->setTag("ThePlayerBike");
    // The same block refused three tags just before. Had a refused entry set the lock, this one
    // would do nothing.
    first->onTriggerEnter(riderBox());
    EXPECT_EQ(b->name(), "road1");
}

TEST_F(Blocks, TheCrashKeepsALockedBlockLocked) {
    first->onTriggerEnter(riderBox());
    playerBIKEControl::gameEnded.raise(nullptr, ls::EventArgs{});
    // One second is twice the usual lock time, so a lock still held here shows that the crash
    // stopped its release. The other block was never locked and stays so.
    for (int k = 0; k < 60; ++k) w.frame(kFrame);
    EXPECT_TRUE(first->justOnce);
    EXPECT_FALSE(second->justOnce);
    a->setActive(false);
    b->setActive(false);
    EXPECT_FALSE(playerBIKEControl::gameEnded.hasHandlers()) << "disabled blocks let go of the event";
}

// A generator with one template and gaps of 20 to 30 units, its look-ahead set to 100 after the
// start for the same reason as in buildGround.
struct Stream : Road {
    TrafficGenerator* gen = nullptr;
    ls::Object* holderObj = nullptr;
    void SetUp() override {
        Road::SetUp();
        holderObj = &w.createObject("TrafficHolder");
        gen = &holderObj->addComponent<TrafficGenerator>();
        ls::Object& t = w.createObject("Tree");
        t.transform().setPosition({0, -500, -5000});
        ls::Template tmpl;
        tmpl.object = t.weak_from_this();
        gen->availableObjects = {tmpl};
        gen->objectsMinDistance = 20;
        gen->objectsMaxDistance = 30;
        w.frame(kFrame);
        gen->screenWidthInPoints = 100;
    }
};

TEST_F(Stream, NothingIsPlacedNearTheCentreLine) {
    struct Case {
        float drawn;
        float placed;
    };
    // Values strictly within 1.5 of the centre become +1.65, even those from the left side: -1.49
    // lands at 1.65, while -1.5 and 1.5 stay as drawn.
    const Case cases[] = {{-1.49f, 1.65f}, {1.49f, 1.65f}, {0, 1.65f}, {-1.5f, -1.5f}, {1.5f, 1.5f}, {-7, -7}, {9, 9}};
    for (const Case& c : cases) {
        // Equal bounds make the draw certain. Despite their names, these two fields bound the x
        // position.
        gen->objectsMinZ = c.drawn;
        gen->objectsMaxZ = c.drawn;
        gen->AddObject(10);
        ls::Object& o = *gen->objects.back();
        EXPECT_FLOAT_EQ(o.transform().position().x, c.placed) << c.drawn;
        EXPECT_EQ(o.transform().position().y, 40);
        float z = o.transform().position().z;
        // The argument 10 is the z the gap is measured from, so a gap of 20 to 30 gives 30 to 40.
        EXPECT_GE(z, 30);
        EXPECT_LE(z, 40);
    }
}

TEST_F(Stream, OneObjectAStepUntilTheStreamReachesTheLookAheadAndThoseBehindGo) {
    gen->objectsMinZ = 3;
    gen->objectsMaxZ = 8;
    gen->objects.clear();
    gen->GenerateObjectsIfRequired();
    EXPECT_EQ(gen->objects.size(), 1u);
    for (int k = 0; k < 20; ++k) gen->GenerateObjectsIfRequired();
    float farthest = 0;
    for (auto& o : gen->objects) farthest = std::max(farthest, o->transform().position().z);
    EXPECT_GE(farthest, 100);
    // An object is added only while the farthest is short of 100, and the gap is at most 30, so
    // the stream stops below 130.
    EXPECT_LT(farthest, 130);
    size_t n = gen->objects.size();
    gen->GenerateObjectsIfRequired();
    EXPECT_EQ(gen->objects.size(), n);

    ls::Ref<ls::Object> nearest = gen->objects.front();
    // Puts the first object 100.5 units behind the holder, just past the width of 100 that is also
    // kept behind.
    holderObj->transform().setPosition({0, 0, nearest->transform().position().z + 100.5f});
    gen->GenerateObjectsIfRequired();
    EXPECT_TRUE(nearest->destroyed());
}

}  // namespace
