#include "world/GroundController.h"

#include <limits>

#include "core/GraphicsQuality.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/scene/PrefabDesc.h"
#include "world/sideStaticObjects.h"

LS_REGISTER_COMPONENT(GroundController, ls::Behaviour)

void GroundController::reflect(ls::TypeBuilder<GroundController>& t) {
    t.field("availableRooms", &GroundController::availableRooms)
        .field("currentRooms", &GroundController::currentRooms)
        .field("screenWidthInPoints", &GroundController::screenWidthInPoints);
    t.op("GenerateRoomIfRequired", &GroundController::GenerateRoomIfRequired).op("AddRoom", &GroundController::AddRoom);
}

namespace {
// A piece's length is the local z scale of its child "floor"; a piece without one has no length
// and is never laid or counted.
ls::Object* floorOf(ls::Object& piece) {
    ls::Object* floor = piece.findChild("floor");
    if (!floor)
        piece.world().log().once(ls::LogLevel::Warning, "GroundController.floor." + piece.name(),
                                 "GroundController: road piece '" + piece.name() + "' has no child \"floor\"; it is skipped");
    return floor;
}

// Whether copies of a template will have a floor, without building one.
bool hasFloor(const ls::Template& t) {
    if (auto o = t.object.lock()) return o->findChild("floor") != nullptr;
    if (t.prefab)
        for (const ls::NodeDesc& n : t.prefab->nodes)
            if (n.parent == 0 && n.name == "floor") return true;
    return false;
}
}  // namespace

void GroundController::start() {
    // The orthographic size is read whatever the projection; it only sizes the look-ahead.
    if (ls::Camera* cam = ls::Camera::main(world()))
        screenWidthInPoints = cam->orthographicSize * 30 * cam->aspect();
    else
        world().log().once(ls::LogLevel::Warning, "GroundController.camera", "GroundController: no main camera");
}

void GroundController::fixedUpdate() { GenerateRoomIfRequired(); }

// The quiet test below, for when every piece remembered is still laid and alive (so that
// dropping the dead ones would change nothing).
bool GroundController::quietStill(float z, float w) const {
    if (!quiet_.known || quiet_.pieces != currentRooms.size() || quietPieces_.size() != currentRooms.size()) return false;
    for (size_t k = 0; k < currentRooms.size(); ++k) {
        const std::weak_ptr<ls::Object>& now = currentRooms[k].weak();
        const auto& [then, object] = quietPieces_[k];
        if (now.owner_before(then) || then.owner_before(now) || now.expired() || object->destroyed()) return false;
    }
    return quiet_.width == w && quiet_.latestStart > z + w && !(quiet_.earliestEnd < z - w);
}

void GroundController::GenerateRoomIfRequired() {
    float z = transform().position().z;
    float w = screenWidthInPoints;
    if (quietStill(z, w)) return;
    bool addRooms = true;
    // Starts at 0, not minus infinity: with nothing laid ahead the next piece begins at z = 0.
    float farthestRoomEndX = 0;
    std::vector<ls::Ref<ls::Object>> roomsToRemove;
    std::erase_if(currentRooms, [](const ls::Ref<ls::Object>& r) { return !ls::isAlive(r); });
    // The same tests as below, on the same numbers.
    if (quiet_.known && quiet_.pieces == currentRooms.size() && quiet_.width == w && quiet_.latestStart > z + w &&
        !(quiet_.earliestEnd < z - w))
        return;
    quiet_.known = false;
    // Nothing is added while a piece starts beyond z + w, nothing removed while every piece ends
    // at or after z - w: remember how far z may go with neither.
    float latestStart = -std::numeric_limits<float>::infinity(), earliestEnd = std::numeric_limits<float>::infinity();
    bool allFloored = true;
    for (auto& room : currentRooms) {
        ls::Object* floor = floorOf(*room);
        if (!floor) {
            allFloored = false;
            continue;
        }
        float length = floor->transform().localScale().z;
        float roomStartX = room->transform().position().z - 0.5f * length;
        float roomEndX = roomStartX + length;
        latestStart = std::max(latestStart, roomStartX);
        earliestEnd = std::min(earliestEnd, roomEndX);
        if (roomStartX > z + w) addRooms = false;
        if (roomEndX < z - w) roomsToRemove.push_back(room);
        farthestRoomEndX = std::max(farthestRoomEndX, roomEndX);
    }
    for (auto& room : roomsToRemove) {
        std::erase(currentRooms, room);
        world().destroy(*room);
    }
    if (addRooms) AddRoom(farthestRoomEndX);
    if (!addRooms && roomsToRemove.empty() && allFloored) {
        quiet_ = {true, latestStart, earliestEnd, w, currentRooms.size()};
        quietPieces_.clear();
        for (auto& room : currentRooms) quietPieces_.emplace_back(room.weak(), room.get());
    }
}

void GroundController::AddRoom(float farhtestRoomEndX) {
    if (availableRooms.empty()) {
        world().log().once(ls::LogLevel::Warning, "GroundController.rooms", "GroundController: no availableRooms");
        return;
    }
    // Only templates with a floor can be laid; the draw is uniform over those.
    std::vector<size_t> layable;
    for (size_t k = 0; k < availableRooms.size(); ++k)
        if (hasFloor(availableRooms[k])) layable.push_back(k);
    if (layable.empty()) {
        world().log().once(ls::LogLevel::Warning, "GroundController.noFloor",
                           "GroundController: no road-piece template has a child \"floor\"; no road is laid");
        return;
    }
    int randomRoomIndex = world().random().range(0, int(layable.size()) - 1);
    ls::Object* room = world().instantiate(availableRooms[layable[size_t(randomRoomIndex)]]);
    if (!room) return;
    ls::Object* floor = floorOf(*room);
    if (!floor) {
        world().destroy(*room);
        return;
    }
    float roomWidth = floor->transform().localScale().z;
    room->transform().setPosition({0, 3.5f, farhtestRoomEndX + roomWidth * 0.5f});
    thinScenery(*room, farhtestRoomEndX);
    currentRooms.push_back(room);
}
