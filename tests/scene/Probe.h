// A component for scene tests: one field of every kind scene files can set, and a shared record
// of lifecycle calls.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/scene/SceneManager.h"

#include <string>
#include <vector>

namespace scenetest {

enum class ProbeMode { Idle, Chasing, Fleeing };

class TestAsset : public ls::Asset {
public:
    static const char* assetKind() { return "testasset"; }
    std::string body;
};

class Probe : public ls::Behaviour {
    LS_COMPONENT(Probe)
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    ls::vec3 offset{0};
    ls::vec2 size2{0};
    ls::vec4 v4{0};
    ls::quat turn{1, 0, 0, 0};
    ls::Color tint;
    ProbeMode mode = ProbeMode::Idle;
    ls::Ref<ls::Object> target;
    ls::Ref<ls::Transform> follow;
    ls::Ref<Probe> buddy;
    ls::Template spawn;
    std::vector<ls::Ref<ls::Object>> list;
    ls::Value arg;
    std::shared_ptr<TestAsset> asset;
    std::vector<int> numbers;
    int loadOnUpdate = -1;   // asks for a scene load in its first update
    int loadNowOnUpdate = -1; // the same through loadNow
    bool recordLate = false; // writes "late:<name>" in every lateUpdate
    static int shared;       // a static field: copies must leave it alone

    // What awake saw, not fields.
    std::string targetAtAwake;
    std::string buddyAtAwake;

    static std::vector<std::string>& events();

    void awake() override;
    void onEnable() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
};

}  // namespace scenetest

LS_ENUM(scenetest::ProbeMode, {"Idle", 0}, {"Chasing", 1}, {"Fleeing", 2});
