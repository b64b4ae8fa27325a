/*
 * A player entering the trigger shifts the other block forward and locks this one; a timed call
 * unlocks it half a second later, unless the game-ended event cancels that call first.
 */
#include "world/RoadGenerator.h"

#include "core/RunState.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"

#include <string>

LS_REGISTER_COMPONENT(RoadGenerator, ls::Behaviour)

int RoadGenerator::roadBlockCount = 1;

void RoadGenerator::reflect(ls::TypeBuilder<RoadGenerator>& t) {
    t.field("justOnce", &RoadGenerator::justOnce)
        .field("otherRoadBlock", &RoadGenerator::otherRoadBlock)
        .field("BlockDistance", &RoadGenerator::BlockDistance);
    t.staticField("roadBlockCount", &RoadGenerator::roadBlockCount);
    t.op("SwitchRoadBlocks", &RoadGenerator::SwitchRoadBlocks);
}

void RoadGenerator::onEnable() {
    RiderState::gameEnded.add(this, [this](ls::Object* s, const ls::EventArgs& e) { cancelDestroy(s, e); });
}

// The handler captures this, so it is dropped on disable and added again by onEnable.
void RoadGenerator::onDisable() { RiderState::gameEnded.removeOwner(this); }

void RoadGenerator::onTriggerEnter(ls::Collider& other) {
    if (other.object().tag().find("Player") == std::string::npos || justOnce) return;
    if (!ls::isAlive(otherRoadBlock)) {
        world().log().once(ls::LogLevel::Warning, "RoadGenerator.other", "RoadGenerator: otherRoadBlock is not set");
        return;
    }
    // Takes the count before it is raised: the first block moved becomes "road1", the next
    // "road2", whichever instance moves it.
    otherRoadBlock->setName("road" + std::to_string(roadBlockCount));
    roadBlockCount++;
    // A relative shift: with BlockDistance 200, an unturned, unscaled block at z 100 goes to 300.
    otherRoadBlock->transform().translate({0, 0, BlockDistance}, ls::Space::Self);
    justOnce = true;
    invoke("SwitchRoadBlocks", 0.5f);
}

void RoadGenerator::SwitchRoadBlocks() { justOnce = false; }

// After the crash a locked block stays locked for the rest of the scene.
void RoadGenerator::cancelDestroy(ls::Object*, const ls::EventArgs&) { cancelInvoke("SwitchRoadBlocks"); }
