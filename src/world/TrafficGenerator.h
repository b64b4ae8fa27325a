// Keeps a loose stream of copies of its templates ahead of its own position, removing those behind.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Value.h"

#include <cstdint>
#include <memory>
#include <vector>

class TrafficGenerator : public ls::Behaviour {
    LS_COMPONENT(TrafficGenerator)
public:
    std::vector<ls::Template> availableObjects;
    std::vector<ls::Ref<ls::Object>> objects;
    float objectsMinDistance = 0;  // gap along z to the next object
    float objectsMaxDistance = 0;
    float objectsMinZ = 0;         // these two bound x, whatever their names say
    float objectsMaxZ = 0;
    float screenWidthInPoints = 0;

    void start() override;
    void fixedUpdate() override;

    void GenerateObjectsIfRequired();
    void AddObject(float lastObjectZ);

private:
    // After a step that found nothing to do: each object with its pose's version, and the nearest
    // and farthest z then. While the same objects stand there unmoved, a later step can answer
    // from these (the same numbers) without reading each one's place again.
    struct Kept {
        std::weak_ptr<ls::Object> ref;
        ls::Object* object;
        std::uint64_t version;
    };
    std::vector<Kept> kept_;
    bool keptKnown_ = false;
    float keptNearest_ = 0, keptFarthest_ = 0;
    bool keptStill(float removeObjectsX, float addObjectX) const;
};
