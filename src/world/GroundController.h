// Lays road pieces end to end along +z ahead of its own position and removes those far behind.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Value.h"

#include <memory>
#include <utility>
#include <vector>

class GroundController : public ls::Behaviour {
    LS_COMPONENT(GroundController)
public:
    // Each template's position is its centre; its child "floor" has the length as local scale z.
    std::vector<ls::Template> availableRooms;
    std::vector<ls::Ref<ls::Object>> currentRooms;  // in the order laid
    float screenWidthInPoints = 0;  // units ahead pieces must reach and behind they survive

    void start() override;
    void fixedUpdate() override;

    void GenerateRoomIfRequired();
    void AddRoom(float farhtestRoomEndX);

private:
    // After a check that found nothing to do: the latest start and earliest end of the pieces
    // laid, so the next checks (every physics step) need not look at each piece again while the
    // same pieces lie there (they do not move) and the holder has not gone far enough.
    struct Quiet {
        bool known = false;
        float latestStart = 0, earliestEnd = 0;
        float width = 0;
        size_t pieces = 0;
    } quiet_;
    // The pieces as they lay at that check, each with its object, so a later check can see they
    // are all still there without taking a hold on each.
    std::vector<std::pair<std::weak_ptr<ls::Object>, ls::Object*>> quietPieces_;
    bool quietStill(float z, float w) const;
};
