// Keeps a loose stream of copies of its templates ahead of its own position, removing those behind.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Value.h"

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
};
