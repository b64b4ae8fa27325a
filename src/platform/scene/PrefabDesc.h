// The checked description of a scene or prefab file: its objects in hierarchy order with their
// components and field values already converted, and references turned into object indices.
// Scenes and prefab copies are built from it without looking at the JSON again.
#pragma once

#include "platform/Math.h"
#include "platform/Reflection.h"
#include "platform/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ls {

/// A field value: ready as it is, a reference to an object of the same description, or a list.
struct ValueDesc {
    enum class Mode : std::uint8_t { Constant, Ref, List };
    Mode mode = Mode::Constant;
    Value::Kind refKind = Value::Kind::None;  // Ref: Object, Component or Template
    const TypeInfo* component = nullptr;      // Ref to a component: the class looked for on the object
    int node = -1;                            // Ref: index into PrefabDesc::nodes once resolved
    int pending = -1;                         // Ref: the reader's note of the path until resolved
    int sceneRef = -1;                        // Ref in a prefab to "/Path": index into PrefabDesc::sceneRefs
    Value constant;
    std::vector<ValueDesc> items;             // List
};

struct FieldDesc {
    const FieldInfo* field = nullptr;
    ValueDesc value;
    int line = 0;
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldDesc> fields;
    int line = 0;
};

struct NodeDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool persistent = false;
    // Local to the parent; Euler degrees are already turned into a quaternion.
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
    vec3 scale{1};
    int parent = -1;  // index into PrefabDesc::nodes, -1 for a root
    std::vector<ComponentDesc> components;
    std::string path;  // for messages
    int line = 0;
};

struct LayerRule {
    int a = 0, b = 0;
    bool collide = true;
};

struct PrefabDesc {
    std::string file;               // relative to assets/
    std::vector<NodeDesc> nodes;    // hierarchy order: every parent before its children
    // Prefabs only: references to "/Path" name objects of the scene the prefab is used in; they are
    // resolved where a scene file uses the prefab (and are none in copies made while playing).
    struct SceneRef {
        std::string path;  // as written, with its leading "/"
        std::string file;  // the prefab file that wrote it, for messages
        std::string where;
        int line = 0;
    };
    std::vector<SceneRef> sceneRefs;
    // Scenes only: the file's layer names and collision rules, applied when the scene starts.
    std::vector<std::pair<int, std::string>> layerNames;
    std::vector<LayerRule> layerCollisions;
};

}  // namespace ls
