/*
 * Hands a rider's collider straight to a close-call zone's entry handler, without running physics,
 * and checks the nitrous reserve, the slider and the stored entry point. The reserve is static and
 * outlives each call, so every case sets it first.
 */
#include "RiderScene.h"

#include "rider/CloseCall.h"

namespace {

struct CloseCalls : RiderScene {
    CloseCall* zone = nullptr;
    ls::Object* rider = nullptr;
    ls::BoxCollider* riderBox = nullptr;
    void SetUp() override {
        RiderScene::SetUp();
        buildIndicator(false, 10);
        ls::Object& z = w.createObject("CloseCallZone");
        z.addComponent<ls::BoxCollider>().isTrigger = true;
        zone = &z.addComponent<CloseCall>();
        rider = &w.createObject("Rider");
        rider->setTag("Player");
        riderBox = &rider->addComponent<ls::BoxCollider>();
    }
};

TEST_F(CloseCalls, EveryRiderEntryTopsUpTheReserveBelowAHundred) {
    struct Case {
        float before;
        float after;
    };
    // The test for 100 comes before the 5 is added and the sum is not cut back, so 99.5 becomes
    // 104.5 while 100 stays.
    const Case cases[] = {{99.5f, 104.5f}, {100, 100}, {40, 45}, {120, 120}};
    for (const Case& c : cases) {
        NitrousIndicator::NitrousCount = c.before;
        // No case expects -1, so the slider check passes only if the entry wrote to it.
        slider->value = -1;
        rider->transform().setPosition({1, 0, 7});
        zone->onTriggerEnter(*riderBox);
        EXPECT_EQ(NitrousIndicator::NitrousCount, c.after) << c.before;
        EXPECT_EQ(slider->value, c.after) << "the display is refreshed in every case";
        EXPECT_EQ(zone->entrancePoint, ls::vec3(1, 0, 7));
    }
}

TEST_F(CloseCalls, OnlyTagsContainingPlayerCount) {
    struct Case {
        const char* tag;
        bool counts;
    };
    // The match is by substring and case sensitive: PlayerBike counts, player does not.
    const Case cases[] = {{"Player", true}, {"PlayerBike", true}, {"player", false}, {"trafficCar", false}};
    for (const Case& c : cases) {
        NitrousIndicator::NitrousCount = 50;
        rider->setTag(c.tag);
        zone->onTriggerEnter(*riderBox);
        EXPECT_EQ(NitrousIndicator::NitrousCount, c.counts ? 55 : 50) << c.tag;
    }
}

}  // namespace
