/*
 * Keeps a stretch of z around its own position filled with randomly chosen objects. Each physics
 * step removes those too far behind and, if the farthest falls short of the look-ahead, adds a
 * single new one beyond it. A step that changes nothing records the nearest and farthest z with
 * each object's identity and transform version, and later steps return early until an object moves
 * or dies or the limits reach those values.
 */
#include "world/TrafficGenerator.h"

#include "platform/World.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <limits>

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

// Whether the objects are still those kept, all alive and unmoved, and their numbers then ask
// for nothing to be removed or added.
bool TrafficGenerator::keptStill(float removeObjectsX, float addObjectX) const {
    if (!keptKnown_ || kept_.size() != objects.size()) return false;
    for (size_t k = 0; k < objects.size(); ++k) {
        const std::weak_ptr<ls::Object>& now = objects[k].weak();
        const Kept& then = kept_[k];
        // Order matters: the raw pointer is read only after the weak references prove to be the
        // same, unexpired object. The version check catches moved objects, whose recorded z would
        // be stale.
        if (now.owner_before(then.ref) || then.ref.owner_before(now) || now.expired() || then.object->destroyed() ||
            then.object->transform().version() != then.version)
            return false;
    }
    return !(keptNearest_ < removeObjectsX) && !(keptFarthest_ < addObjectX);
}

void TrafficGenerator::GenerateObjectsIfRequired() {
    float playerX = transform().position().z;
    float removeObjectsX = playerX - screenWidthInPoints;
    float addObjectX = playerX + screenWidthInPoints;
    if (keptStill(removeObjectsX, addObjectX)) return;
    keptKnown_ = false;
    // Starting from 0 means that with no objects left, the next one is placed relative to z = 0,
    // not to the player.
    float farthestObjectX = 0;
    float nearestObjectX = std::numeric_limits<float>::infinity();
    std::vector<ls::Ref<ls::Object>> objectsToRemove;
    std::erase_if(objects, [](const ls::Ref<ls::Object>& o) { return !ls::isAlive(o); });
    for (auto& obj : objects) {
        float objX = obj->transform().position().z;
        // Objects removed in this step still count for the farthest.
        farthestObjectX = std::max(farthestObjectX, objX);
        nearestObjectX = std::min(nearestObjectX, objX);
        if (objX < removeObjectsX) objectsToRemove.push_back(obj);
    }
    // Removal waits until the loop above is done, because erasing from objects there would
    // invalidate its iteration.
    for (auto& obj : objectsToRemove) {
        std::erase(objects, obj);
        world().destroy(*obj);
    }
    // At most one object is added per step, so a gap fills over several steps. With the limit at
    // 500 and the farthest at 450, a drawn distance of 60 places one at 510, and the next step
    // adds nothing.
    if (farthestObjectX < addObjectX) {
        AddObject(farthestObjectX);
    } else if (objectsToRemove.empty()) {
        // Recorded only when nothing was removed or added, so both extremes describe exactly the
        // objects still in the list.
        keptKnown_ = true;
        keptNearest_ = nearestObjectX;
        keptFarthest_ = farthestObjectX;
        kept_.clear();
        for (auto& obj : objects) {
            ls::Object* o = obj.get();
            kept_.push_back({obj.weak(), o, o->transform().version()});
        }
    }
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
    // Despite their names, these two bounds limit the sideways x position; z comes from the
    // distance drawn above.
    float randomX = world().random().range(objectsMinZ, objectsMaxZ);
    // Nothing sits on the centre line: anything within 1.5 of it goes to +1.65, from either side.
    if (randomX > -1.5f && randomX < 1.5f) randomX = 1.65f;
    obj->transform().setPosition({randomX, 40, objectPositionZ});
    objects.push_back(obj);
}
