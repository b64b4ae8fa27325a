#include "world/TrafficGenerator.h"

#include "platform/World.h"
#include "platform/render/Camera.h"

LS_REGISTER_COMPONENT(TrafficGenerator, ls::Behaviour)

void TrafficGenerator::reflect(ls::TypeBuilder<TrafficGenerator>& t) {
    t.field("availableObjects", &TrafficGenerator::availableObjects)
        .field("objects", &TrafficGenerator::objects)
        .field("objectsMinDistance", &TrafficGenerator::objectsMinDistance)
        .field("objectsMaxDistance", &TrafficGenerator::objectsMaxDistance)
        .field("objectsMinZ", &TrafficGenerator::objectsMinZ)
        .field("objectsMaxZ", &TrafficGenerator::objectsMaxZ)
        .field("screenWidthInPoints", &TrafficGenerator::screenWidthInPoints);
    t.op("GenerateObjectsIfRequired", &TrafficGenerator::GenerateObjectsIfRequired)
        .op("AddObject", &TrafficGenerator::AddObject);
}

void TrafficGenerator::start() {
    if (ls::Camera* cam = ls::Camera::main(world()))
        screenWidthInPoints = cam->orthographicSize * 40 * cam->aspect();
    else
        world().log().once(ls::LogLevel::Warning, "TrafficGenerator.camera", "TrafficGenerator: no main camera");
}

void TrafficGenerator::fixedUpdate() { GenerateObjectsIfRequired(); }

void TrafficGenerator::GenerateObjectsIfRequired() {
    float playerX = transform().position().z;
    float removeObjectsX = playerX - screenWidthInPoints;
    float addObjectX = playerX + screenWidthInPoints;
    float farthestObjectX = 0;
    std::vector<ls::Ref<ls::Object>> objectsToRemove;
    std::erase_if(objects, [](const ls::Ref<ls::Object>& o) { return !ls::isAlive(o); });
    for (auto& obj : objects) {
        float objX = obj->transform().position().z;
        // Objects removed in this step still count for the farthest.
        farthestObjectX = std::max(farthestObjectX, objX);
        if (objX < removeObjectsX) objectsToRemove.push_back(obj);
    }
    for (auto& obj : objectsToRemove) {
        std::erase(objects, obj);
        world().destroy(*obj);
    }
    if (farthestObjectX < addObjectX) AddObject(farthestObjectX);
}

void TrafficGenerator::AddObject(float lastObjectZ) {
    if (availableObjects.empty()) {
        world().log().once(ls::LogLevel::Warning, "TrafficGenerator.objects", "TrafficGenerator: no availableObjects");
        return;
    }
    int randomIndex = world().random().range(0, int(availableObjects.size()) - 1);
    ls::Object* obj = world().instantiate(availableObjects[size_t(randomIndex)]);
    if (!obj) return;
    float objectPositionZ = lastObjectZ + world().random().range(objectsMinDistance, objectsMaxDistance);
    float randomX = world().random().range(objectsMinZ, objectsMaxZ);
    // Nothing sits on the centre line: anything within 1.5 of it goes to +1.65, from either side.
    if (randomX > -1.5f && randomX < 1.5f) randomX = 1.65f;
    obj->transform().setPosition({randomX, 40, objectPositionZ});
    objects.push_back(obj);
}
