// One of a few leap-frogging road blocks: when the rider enters it, the other block is moved ahead.
#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Ref.h"

namespace ls {
class Collider;
}

class RoadGenerator : public ls::Behaviour {
    LS_COMPONENT(RoadGenerator)
public:
    bool justOnce = false;   // locked after a move until "SwitchRoadBlocks"
    ls::Ref<ls::Object> otherRoadBlock;
    float BlockDistance = 0; // units along the other block's own z
    static int roadBlockCount;  // names the next moved block; lives for the whole process

    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(ls::Collider& other) override;

    void SwitchRoadBlocks();
    void cancelDestroy(ls::Object* sender, const ls::EventArgs& e);
};
