// The reading of one scene or prefab file, shared by the reader's files: SceneReader.cpp (the
// objects, prefab uses and overrides, a scene's top level, and the reader itself), SceneFields.cpp
// (components and their field values) and SceneReferences.cpp (paths between objects, resolved
// once the whole file is read). Only those include it.
#pragma once

#include "platform/scene/PrefabDesc.h"
#include "platform/scene/SceneJson.h"
#include "platform/scene/SceneReader.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ls {

inline bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
// Taken over std::quoted, which argument lookup finds for a std::string where <iomanip> is in.
inline std::string quoted(const std::string& s) { return quoted(std::string_view(s)); }
inline std::string quoted(std::string& s) { return quoted(std::string_view(s)); }

inline void shiftRefs(ValueDesc& v, int offset) {
    if (v.mode == ValueDesc::Mode::Ref && v.node >= 0) v.node += offset;
    for (auto& item : v.items) shiftRefs(item, offset);
}

struct SceneReader::Ctx {
    using Node = scenejson::Node;

    // A place in the file ("Box.components[0].size"), spelt out only when a problem is reported:
    // reading a large scene should not build a text for every value it reads.
    struct Place {
        const Place* parent = nullptr;
        std::string_view sep, text;  // appended in this order
        long index = -1;             // then "[index]"
        Place(const std::string& t) : text(t) {}
        Place(const char* t) : text(t) {}
        Place(const Place* p, std::string_view separator, std::string_view t, long i = -1)
            : parent(p), sep(separator), text(t), index(i) {}
        std::string str() const {
            std::string out = parent ? parent->str() : std::string();
            if (!out.empty() || !parent) out += sep;
            out += text;
            if (index >= 0) out += "[" + std::to_string(index) + "]";
            return out;
        }
    };
    // What a value sets, for messages: "BoxCollider.size", "transform.position", "tag".
    struct What {
        std::string_view a, b;
        What(const std::string& x) : a(x) {}
        What(const char* x) : a(x) {}
        What(std::string_view x, std::string_view y) : a(x), b(y) {}
        std::string str() const { return b.empty() ? std::string(a) : std::string(a) + "." + std::string(b); }
    };

    SceneReader& r;
    Session& s;
    std::string file;
    std::string_view text;
    bool prefab;
    PrefabDesc& d;
    std::map<std::string, int> fileLayers;
    bool bad = false;
    bool tooMany = false;  // the object limit was told
    // References of this file as written, with their places, until they are resolved.
    struct PendingRef {
        std::string path;
        std::string where;
        int line = 0;
        std::string file;  // a nested prefab's reference to "/Path": the file that wrote it
    };
    std::vector<PendingRef> pending;

    Ctx(SceneReader& reader, Session& session, std::string f, std::string_view t, bool isPrefab, PrefabDesc& desc)
        : r(reader), s(session), file(std::move(f)), text(t), prefab(isPrefab), d(desc) {}

    void problem(int line, const Place& where, const std::string& message) {
        s.problems.push_back({file, line, where.str(), message});
        bad = true;
    }

    /// "wrong type for <what>: expected <expected>, not <what the file has>"; arrays say how
    /// many items they hold when `counted`. Always false, so readers can return it.
    bool wrongType(const Node& j, const Place& where, const std::string& what, const std::string& expected,
                   bool counted = false) {
        std::string found = scenejson::typeName(j);
        if (counted && j.isArray()) found += " of " + std::to_string(j.size()) + (j.size() == 1 ? " item" : " items");
        problem(j.line, where, "wrong type for " + what + ": expected " + expected + ", not " + found);
        return false;
    }

    int layerByName(const std::string& name) const {
        auto it = fileLayers.find(name);
        return it != fileLayers.end() ? it->second : r.layerByName(name);
    }

    static std::string childPath(const std::string& parentPath, const std::string& name) {
        return parentPath.empty() ? name : parentPath + "/" + name;
    }

    bool readLayer(const Node& j, int& out, const Place& where);
    bool readBool(const Node& j, bool& out, const Place& where, const What& what);
    bool readText(const Node& j, std::string& out, const Place& where, const What& what);
    // One field value, converted by the field's registered type.
    bool readValue(const Node& j, const FieldType& t, bool element, ValueDesc& out, const Place& where,
                   const What& what);
    // A reference is resolved once the whole file is read.
    bool reference(const Node& j, const FieldType& t, ValueDesc& out, const Place& where);
    void readTransform(const Node& j, NodeDesc& n, const Place& where);
    void readComponent(const Node& j, ComponentDesc& c, const Place& where);
    /// The keys an object and a prefab use share (tag, layer, active, persistent, transform);
    /// false when `key` is none of them.
    bool readObjectKey(const std::string& key, const Node& v, NodeDesc& n, const Place& at);
    std::string tooDeep(const std::string& prefabPath) const;
    /// Whether `count` more objects (a use of `prefabPath`, or one object of this file when it is
    /// empty) keep the file within kMaxObjects; a problem at `line` when not, once per file.
    bool roomFor(int count, int line, const std::string& where, const std::string& prefabPath);
    // Returns the index of the object's node, or -1 when it could not be read at all.
    int readObject(const Node& j, int parent, const std::string& parentPath, const Place& where);
    // A use of a prefab: its nodes are copied in, then the use's own values and overrides applied.
    int readUse(const Node& j, int parent, const std::string& parentPath, const Place& where0);
    void readOverrides(const Node& ov, int offset, int count, const std::string& prefabFile);
    // A used prefab's references to "/Path" become this file's, to be resolved with its own.
    void takeSceneRefs(ValueDesc& v, const PrefabDesc& p);
    // A "/"-separated path of names below node `from` (within the nodes [from, end)).
    int findBelow(int from, int end, const std::string& path) const;

    // --- references, once everything is read ---
    int matchPath(const std::vector<int>& among, const std::string& path, size_t start) const;
    int findPath(const std::string& path) const;
    void resolve(ValueDesc& v);
    void resolveAll();

    std::vector<std::vector<int>> children;
    std::vector<int> roots;
    std::unordered_map<std::string_view, std::vector<int>> rootsByName;
    std::unordered_map<std::string_view, int> firstByName;

    static bool scenePath(const std::string& path) { return path.size() > 1 && path[0] == '/' && path[1] != '/'; }

    // --- a scene's top level ---
    void readLayers(const Node& j);
    void readLayerCollisions(const Node& j);
    void readSceneTop(const Node& j);
};

}  // namespace ls
