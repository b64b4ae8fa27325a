#include "world/GroundController.h"

#include "platform/World.h"
#include "platform/render/Camera.h"

LS_REGISTER_COMPONENT(GroundController, ls::Behaviour)

void GroundController::reflect(ls::TypeBuilder<GroundController>& t) {
    t.field("availableRooms", &GroundController::availableRooms)
        .field("currentRooms", &GroundController::currentRooms)
        .field("screenWidthInPoints", &GroundController::screenWidthInPoints);
    t.op("GenerateRoomIfRequired", &GroundController::GenerateRoomIfRequired).op("AddRoom", &GroundController::AddRoom);
}

namespace {
// A piece's length is the local z scale of its child "floor".
float floorLength(ls::Object& piece) {
    ls::Object* floor = piece.findChild("floor");
    if (!floor) {
        piece.world().log().once(ls::LogLevel::Warning, "GroundController.floor",
                                 "GroundController: road piece '" + piece.name() + "' has no child \"floor\"");
        return 0;
    }
    return floor->transform().localScale().z;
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

void GroundController::GenerateRoomIfRequired() {
    float z = transform().position().z;
    float w = screenWidthInPoints;
    bool addRooms = true;
    // Starts at 0, not minus infinity: with nothing laid ahead the next piece begins at z = 0.
    float farthestRoomEndX = 0;
    std::vector<ls::Ref<ls::Object>> roomsToRemove;
    std::erase_if(currentRooms, [](const ls::Ref<ls::Object>& r) { return !ls::isAlive(r); });
    for (auto& room : currentRooms) {
        float length = floorLength(*room);
        float roomStartX = room->transform().position().z - 0.5f * length;
        float roomEndX = roomStartX + length;
        if (roomStartX > z + w) addRooms = false;
        if (roomEndX < z - w) roomsToRemove.push_back(room);
        farthestRoomEndX = std::max(farthestRoomEndX, roomEndX);
    }
    for (auto& room : roomsToRemove) {
        std::erase(currentRooms, room);
        world().destroy(*room);
    }
    if (addRooms) AddRoom(farthestRoomEndX);
}

void GroundController::AddRoom(float farhtestRoomEndX) {
    if (availableRooms.empty()) {
        world().log().once(ls::LogLevel::Warning, "GroundController.rooms", "GroundController: no availableRooms");
        return;
    }
    int randomRoomIndex = world().random().range(0, int(availableRooms.size()) - 1);
    ls::Object* room = world().instantiate(availableRooms[size_t(randomRoomIndex)]);
    if (!room) return;
    float roomWidth = floorLength(*room);
    room->transform().setPosition({0, 3.5f, farhtestRoomEndX + roomWidth * 0.5f});
    currentRooms.push_back(room);
}
