#include "platform/scene/SceneReader.h"

#include "platform/Assets.h"
#include "platform/DataFiles.h"
#include "platform/World.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneJson.h"
#include "platform/scene/SceneValue.h"

#include <cmath>
#include <sstream>
#include <unordered_map>

namespace ls {

using scenejson::Node;
using scenevalue::expectation;

namespace {


bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Files named inside data stay inside the assets folder.
bool safeAssetPath(const std::string& p) {
    if (p.empty() || p[0] == '/' || p[0] == '\\') return false;
    std::stringstream ss(p);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part == "..") return false;
    return true;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
// Taken over std::quoted, which argument lookup finds for a std::string where <iomanip> is in.
std::string quoted(const std::string& s) { return quoted(std::string_view(s)); }
std::string quoted(std::string& s) { return quoted(std::string_view(s)); }

void shiftRefs(ValueDesc& v, int offset) {
    if (v.mode == ValueDesc::Mode::Ref && v.node >= 0) v.node += offset;
    for (auto& item : v.items) shiftRefs(item, offset);
}

}  // namespace

// --- one file --------------------------------------------------------------------------------

namespace {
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
}  // namespace

struct SceneReader::Ctx {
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

    bool readLayer(const Node& j, int& out, const Place& where) {
        if (j.isString()) {
            int l = layerByName(std::string(j.s));
            if (l < 0) {
                problem(j.line, where, "unknown layer " + quoted(j.s));
                return false;
            }
            out = l;
            return true;
        }
        if (j.type == Node::Type::Int) {
            if (j.i < 0 || j.i >= kLayerCount) {
                problem(j.line, where, "layer " + std::to_string(j.i) + " is out of range 0..31");
                return false;
            }
            out = int(j.i);
            return true;
        }
        return wrongType(j, where, "layer", "a layer name or number");
    }

    bool readBool(const Node& j, bool& out, const Place& where, const What& what) {
        if (j.type != Node::Type::Bool) return wrongType(j, where, what.str(), "true or false");
        out = j.b;
        return true;
    }

    bool readText(const Node& j, std::string& out, const Place& where, const What& what) {
        if (!j.isString()) return wrongType(j, where, what.str(), "a text");
        out = j.s;
        return true;
    }

    // One field value, converted by the field's registered type.
    bool readValue(const Node& j, const FieldType& t, bool element, ValueDesc& out, const Place& where,
                   const What& what) {
        auto wrong = [&](const std::string& expected) { return wrongType(j, where, what.str(), expected, true); };
        if (t.list && !element) {
            if (!j.isArray()) return wrong("a list of " + expectation(t));
            out.mode = ValueDesc::Mode::List;
            out.items.resize(j.size());
            bool ok = true;
            for (size_t k = 0; k < j.size(); ++k)
                ok = readValue(j.item(k), t, true, out.items[k], Place(&where, "", "", long(k)), what) && ok;
            return ok;
        }
        if (scenevalue::isPlain(t)) {
            switch (scenevalue::convert(j, t, out.constant)) {
            case scenevalue::Conversion::Ok: return true;
            case scenevalue::Conversion::WrongType: return wrong(expectation(t));
            case scenevalue::Conversion::UnknownName:
                problem(j.line, where, "unknown value " + quoted(j.s) + " for " + what.str() + ": expected " + expectation(t));
                return false;
            case scenevalue::Conversion::OutOfRange:
                problem(j.line, where, "out of range for " + what.str() + ": " + std::string(text.substr(j.begin, j.end - j.begin)) +
                                           " (expected " + scenevalue::rangeText(t) + ")");
                return false;
            }
        }
        switch (t.kind) {
        case Value::Kind::Object:
        case Value::Kind::Component:
            if (j.type == Node::Type::Null) return true;
            if (!j.isString()) return wrong(expectation(t));
            return reference(j, t, out, where);
        case Value::Kind::Template: {
            if (j.type == Node::Type::Null) return true;
            if (!j.isString()) return wrong(expectation(t));
            if (!endsWith(j.s, ".json")) return reference(j, t, out, where);
            PrefabStatus status;
            auto p = r.prefab(std::string(j.s), s, status);
            if (status == PrefabStatus::Missing || status == PrefabStatus::TooDeep) {
                problem(j.line, where, status == PrefabStatus::Missing ? "missing prefab " + quoted(j.s) : tooDeep(std::string(j.s)));
                return false;
            }
            if (status == PrefabStatus::Broken) {
                bad = true;
                return false;
            }
            Template tm;
            tm.prefab = p;
            tm.name = j.s;
            out.constant = Value(std::move(tm));
            return true;
        }
        case Value::Kind::Asset: {
            if (j.type == Node::Type::Null) return true;
            Assets& assets = r.world_.assets();
            if (j.isObject()) {
                if (!assets.hasBuilder(t.asset))
                    return wrong("the name of a " + t.asset + " asset (inline definitions are for materials and textures)");
                std::string error;
                std::shared_ptr<Asset> a;
                try {
                    a = assets.build(t.asset, std::string(text.substr(j.begin, j.end - j.begin)), error);
                } catch (const std::exception& e) {
                    // A builder should say what is wrong itself; whatever escapes still names the place.
                    a = nullptr;
                    error = e.what();
                }
                if (!a) {
                    problem(j.line, where, "bad " + t.asset + " definition for " + what.str() + ": " + error);
                    return false;
                }
                out.constant = Value(std::move(a));
                return true;
            }
            if (!j.isString()) return wrong(expectation(t));
            if (!assets.hasKind(t.asset)) {
                problem(j.line, where, "missing " + t.asset + " " + quoted(j.s) + " (no " + t.asset + " assets are available)");
                return false;
            }
            auto a = assets.get(t.asset, std::string(j.s));
            if (!a) {
                problem(j.line, where, "missing " + t.asset + " " + quoted(j.s));
                return false;
            }
            out.constant = Value(std::move(a));
            return true;
        }
        default: break;
        }
        return wrong(expectation(t));
    }

    // A reference is resolved once the whole file is read.
    bool reference(const Node& j, const FieldType& t, ValueDesc& out, const Place& where) {
        if (j.s.empty()) {
            problem(j.line, where, "unresolved reference \"\" (an empty path; use null for none)");
            return false;
        }
        out.mode = ValueDesc::Mode::Ref;
        out.refKind = t.kind;
        out.component = t.kind == Value::Kind::Component ? t.component : nullptr;
        out.pending = int(pending.size());
        pending.push_back({std::string(j.s), where.str(), j.line, {}});
        return true;
    }

    void readTransform(const Node& j, NodeDesc& n, const Place& where) {
        if (!j.isObject()) {
            wrongType(j, where, "transform", "an object");
            return;
        }
        for (size_t k = 0; k < j.size(); ++k) {
            const std::string key(j.item(k).key);
            const Node& v = j.item(k);
            Place at(&where, ".", key);
            ValueDesc out;
            if (key == "position" || key == "scale") {
                if (readValue(v, FieldType::of(Value::Kind::Vec3), false, out, at, What("transform", key)))
                    (key == "position" ? n.position : n.scale) = vec3(out.constant.v);
            } else if (key == "rotation") {
                if (readValue(v, FieldType::of(Value::Kind::Quat), false, out, at, "transform.rotation"))
                    n.rotation = out.constant.q;
            } else {
                problem(v.line, at, "unknown transform key " + quoted(key) + " (expected position, rotation or scale)");
            }
        }
    }

    void readComponent(const Node& j, ComponentDesc& c, const Place& where) {
        if (!j.isObject()) {
            wrongType(j, where, "a component", "an object");
            return;
        }
        c.line = j.line;
        const Node* type = j.get("type");
        if (!type) {
            problem(j.line, where, "component without a \"type\"");
            return;
        }
        if (!type->isString()) {
            wrongType(*type, Place(&where, ".", "type"), "type", "a class name");
            return;
        }
        c.type = TypeRegistry::instance().find(std::string(type->s));
        if (!c.type) {
            problem(type->line, where, "unknown component type " + quoted(type->s));
            return;
        }
        if (!c.type->create) {
            problem(type->line, where, "component type " + quoted(type->s) + " cannot be created on its own");
            c.type = nullptr;
            return;
        }
        c.fields.reserve(j.size() - 1);
        for (size_t k = 0; k < j.size(); ++k) {
            const std::string key(j.item(k).key);
            if (key == "type") continue;
            const Node& v = j.item(k);
            Place at(&where, ".", key);
            const FieldInfo* f = c.type->field(key);
            if (!f && key == "enabled") {
                readBool(v, c.enabled, at, What(c.type->name, "enabled"));
                continue;
            }
            if (!f) {
                problem(v.line, at, "unknown field " + quoted(key) + " on " + c.type->name);
                continue;
            }
            FieldDesc fd;
            fd.field = f;
            fd.line = v.line;
            if (readValue(v, f->type, false, fd.value, at, What(c.type->name, f->name))) c.fields.push_back(std::move(fd));
        }
    }

    /// The keys an object and a prefab use share (tag, layer, active, persistent, transform);
    /// false when `key` is none of them.
    bool readObjectKey(const std::string& key, const Node& v, NodeDesc& n, const Place& at) {
        if (key == "tag") readText(v, n.tag, at, "tag");
        else if (key == "layer") readLayer(v, n.layer, at);
        else if (key == "active") readBool(v, n.active, at, "active");
        else if (key == "persistent") readBool(v, n.persistent, at, "persistent");
        else if (key == "transform") readTransform(v, n, at);
        else return false;
        return true;
    }

    std::string tooDeep(const std::string& prefabPath) const {
        return "prefab " + quoted(prefabPath) + " is nested too deep: more than " + std::to_string(kMaxPrefabDepth) +
               " prefabs inside one another (" + r.chain(prefabPath) + ")";
    }

    /// Whether `count` more objects (a use of `prefabPath`, or one object of this file when it is
    /// empty) keep the file within kMaxObjects; a problem at `line` when not, once per file.
    bool roomFor(int count, int line, const std::string& where, const std::string& prefabPath) {
        if (int(d.nodes.size()) + count <= kMaxObjects) return true;
        if (!tooMany) {
            tooMany = true;
            const std::string what = prefabPath.empty() ? "this object" : "the " + std::to_string(count) + " objects of " + quoted(prefabPath);
            problem(line, where, "too many objects: " + what + " would make more than the " + std::to_string(kMaxObjects) +
                                     " one scene may build (" + (prefab ? r.chain("") : file) + ")");
        }
        bad = true;
        return false;
    }

    static std::string childPath(const std::string& parentPath, const std::string& name) {
        return parentPath.empty() ? name : parentPath + "/" + name;
    }

    // Returns the index of the object's node, or -1 when it could not be read at all.
    int readObject(const Node& j, int parent, const std::string& parentPath, const Place& where) {
        if (!j.isObject()) {
            wrongType(j, where, "an object", "an object");
            return -1;
        }
        if (j.get("prefab")) return readUse(j, parent, parentPath, where);
        const Node* name = j.get("name");
        if (!name || !name->isString()) {
            problem(name ? name->line : j.line, where, name ? "the object's name must be a text" : "object without a \"name\"");
            return -1;
        }
        if (!roomFor(1, j.line, where.str(), "")) return -1;
        int index = int(d.nodes.size());
        d.nodes.emplace_back();
        {
            NodeDesc& n = d.nodes.back();
            n.name = name->s;
            n.parent = parent;
            n.line = j.line;
            n.path = childPath(parentPath, n.name);
        }
        const std::string path = d.nodes[index].path;
        const Place pathPlace(path);
        const Node* children = nullptr;
        for (size_t k = 0; k < j.size(); ++k) {
            const std::string key(j.item(k).key);
            const Node& v = j.item(k);
            Place at(&pathPlace, ".", key);
            NodeDesc& n = d.nodes[index];
            if (key == "name") continue;
            if (readObjectKey(key, v, n, at)) continue;
            if (key == "components") {
                if (!v.isArray()) {
                    wrongType(v, at, "components", "an array");
                    continue;
                }
                d.nodes[index].components.reserve(v.size());
                for (size_t c = 0; c < v.size(); ++c) {
                    ComponentDesc cd;
                    readComponent(v.item(c), cd, Place(&at, "", "", long(c)));
                    if (cd.type) d.nodes[index].components.push_back(std::move(cd));
                }
            } else if (key == "children") {
                if (!v.isArray())
                    wrongType(v, at, "children", "an array");
                else
                    children = &v;
            } else {
                problem(v.line, at, "unknown key " + quoted(key));
            }
        }
        if (children) {
            const Place childrenPlace(&pathPlace, ".", "children");
            for (size_t c = 0; c < children->size(); ++c)
                readObject(children->item(c), index, path, Place(&childrenPlace, "", "", long(c)));
        }
        return index;
    }

    // A use of a prefab: its nodes are copied in, then the use's own values and overrides applied.
    int readUse(const Node& j, int parent, const std::string& parentPath, const Place& where0) {
        const Node* nm = j.get("name");
        const std::string where = nm && nm->isString() ? childPath(parentPath, std::string(nm->s)) : where0.str();
        const Node& pj = *j.get("prefab");
        const std::string prefabPath(pj.s);
        if (!pj.isString()) {
            wrongType(pj, where + ".prefab", "prefab", "a prefab file");
            return -1;
        }
        if (r.reading_.count(prefabPath)) {
            problem(pj.line, where, "prefab " + quoted(prefabPath) + " uses itself");
            return -1;
        }
        PrefabStatus status;
        auto p = r.prefab(prefabPath, s, status);
        if (status == PrefabStatus::Missing || status == PrefabStatus::TooDeep) {
            problem(pj.line, where, status == PrefabStatus::Missing ? "missing prefab " + quoted(prefabPath) : tooDeep(prefabPath));
            return -1;
        }
        if (status == PrefabStatus::Broken || !p || p->nodes.empty()) {
            bad = true;
            return -1;
        }
        const int offset = int(d.nodes.size());
        const int count = int(p->nodes.size());
        if (!roomFor(count, j.line, where, prefabPath)) return -1;
        d.nodes.insert(d.nodes.end(), p->nodes.begin(), p->nodes.end());
        for (int k = offset; k < offset + count; ++k) {
            NodeDesc& n = d.nodes[k];
            n.parent = k == offset ? parent : n.parent + offset;
            for (auto& c : n.components)
                for (auto& f : c.fields) {
                    shiftRefs(f.value, offset);
                    if (!p->sceneRefs.empty()) takeSceneRefs(f.value, *p);
                }
        }
        d.nodes[offset].line = j.line;
        const Place usePlace(where);
        for (size_t k = 0; k < j.size(); ++k) {
            const std::string key(j.item(k).key);
            const Node& v = j.item(k);
            Place at(&usePlace, ".", key);
            NodeDesc& n = d.nodes[offset];
            if (key == "prefab" || key == "overrides") continue;
            if (key == "name") readText(v, n.name, at, "name");
            else if (!readObjectKey(key, v, n, at)) problem(v.line, at, "unknown key " + quoted(key) + " in a prefab use");
        }
        // Paths for messages follow the names in this file.
        d.nodes[offset].path = childPath(parentPath, d.nodes[offset].name);
        for (int k = offset + 1; k < offset + count; ++k)
            d.nodes[k].path = d.nodes[d.nodes[k].parent].path + "/" + d.nodes[k].name;
        if (const Node* ov = j.get("overrides")) readOverrides(*ov, offset, count, prefabPath);
        return offset;
    }

    void readOverrides(const Node& ov, int offset, int count, const std::string& prefabFile) {
        const std::string base = d.nodes[offset].path + ".overrides";
        if (!ov.isObject()) {
            wrongType(ov, base, "overrides", "an object");
            return;
        }
        for (size_t k = 0; k < ov.size(); ++k) {
            const std::string key(ov.item(k).key);
            const Node& v = ov.item(k);
            std::string at = base + "[" + key + "]";
            size_t colon = key.find(':');
            size_t dot = colon == std::string::npos ? std::string::npos : key.find('.', colon);
            if (colon == std::string::npos || dot == std::string::npos || dot == colon + 1 || dot + 1 == key.size()) {
                problem(v.line, at, "bad override key " + quoted(key) + ": expected \"ChildPath:ComponentType.field\"");
                continue;
            }
            std::string child = key.substr(0, colon);
            std::string typeName = key.substr(colon + 1, dot - colon - 1);
            std::string fieldName = key.substr(dot + 1);
            int target = offset;
            if (!child.empty() && child != ".") {
                target = findBelow(offset, offset + count, child);
                if (target < 0) {
                    problem(v.line, at, "override " + quoted(key) + ": no child " + quoted(child) + " in " + prefabFile);
                    continue;
                }
            }
            const TypeInfo* type = TypeRegistry::instance().find(typeName);
            if (!type) {
                problem(v.line, at, "unknown component type " + quoted(typeName));
                continue;
            }
            ComponentDesc* comp = nullptr;
            for (auto& c : d.nodes[target].components)
                if (c.type->isA(*type)) {
                    comp = &c;
                    break;
                }
            if (!comp) {
                problem(v.line, at, "override " + quoted(key) + ": no " + typeName + " on " + quoted(d.nodes[target].path));
                continue;
            }
            const FieldInfo* f = comp->type->field(fieldName);
            if (!f && fieldName == "enabled") {
                readBool(v, comp->enabled, at, typeName + ".enabled");
                continue;
            }
            if (!f) {
                problem(v.line, at, "unknown field " + quoted(fieldName) + " on " + comp->type->name);
                continue;
            }
            FieldDesc fd;
            fd.field = f;
            fd.line = v.line;
            if (!readValue(v, f->type, false, fd.value, at, typeName + "." + fieldName)) continue;
            bool replaced = false;
            for (auto& old : comp->fields)
                if (old.field == f) {
                    old = std::move(fd);
                    replaced = true;
                    break;
                }
            if (!replaced) comp->fields.push_back(std::move(fd));
        }
    }

    // A used prefab's references to "/Path" become this file's, to be resolved with its own.
    void takeSceneRefs(ValueDesc& v, const PrefabDesc& p) {
        for (auto& item : v.items) takeSceneRefs(item, p);
        if (v.sceneRef < 0) return;
        const PrefabDesc::SceneRef& ref = p.sceneRefs[size_t(v.sceneRef)];
        v.sceneRef = -1;
        v.pending = int(pending.size());
        pending.push_back({ref.path, ref.where, ref.line, ref.file});
    }

    // A "/"-separated path of names below node `from` (within the nodes [from, end)).
    int findBelow(int from, int end, const std::string& path) const {
        int at = from;
        size_t start = 0;
        while (true) {
            size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            int next = -1;
            for (int k = at + 1; k < end; ++k)
                if (d.nodes[k].parent == at && d.nodes[k].name == part) {
                    next = k;
                    break;
                }
            if (next < 0) return -1;
            at = next;
            if (slash == std::string::npos) return at;
            start = slash + 1;
        }
    }

    // --- references, once everything is read ---

    std::vector<std::vector<int>> children;
    std::vector<int> roots;
    std::unordered_map<std::string_view, std::vector<int>> rootsByName;
    std::unordered_map<std::string_view, int> firstByName;

    int matchPath(const std::vector<int>& among, const std::string& path, size_t start) const {
        size_t slash = path.find('/', start);
        std::string_view part = std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        for (int k : among) {
            if (d.nodes[k].name != part) continue;
            if (slash == std::string::npos) return k;
            int found = matchPath(children[k], path, slash + 1);
            if (found >= 0) return found;
        }
        return -1;
    }

    static bool scenePath(const std::string& path) { return path.size() > 1 && path[0] == '/' && path[1] != '/'; }

    int findPath(const std::string& path) const {
        if (scenePath(path)) return findPath(path.substr(1));  // a scene: from its roots, as without "/"
        if (path.rfind("//", 0) == 0) {
            auto it = firstByName.find(std::string_view(path).substr(2));
            return it == firstByName.end() ? -1 : it->second;
        }
        if (prefab) {
            if (d.nodes.empty()) return -1;
            if (path == ".") return 0;
            std::string rest = path.rfind("./", 0) == 0 ? path.substr(2) : path;
            return rest.empty() ? -1 : matchPath(children[0], rest, 0);
        }
        // Scenes have many roots: the first name is looked up, the rest walked.
        auto it = rootsByName.find(std::string_view(path).substr(0, path.find('/')));
        return it == rootsByName.end() ? -1 : matchPath(it->second, path, 0);
    }

    void resolve(ValueDesc& v) {
        if (v.mode == ValueDesc::Mode::List)
            for (auto& item : v.items) resolve(item);
        if (v.mode != ValueDesc::Mode::Ref || v.node >= 0 || v.pending < 0) return;
        const PendingRef& ref = pending[size_t(v.pending)];
        v.pending = -1;
        if (prefab && scenePath(ref.path)) {  // left to the scene that uses this prefab
            v.sceneRef = int(d.sceneRefs.size());
            d.sceneRefs.push_back({ref.path, ref.file.empty() ? file : ref.file, ref.where, ref.line});
            return;
        }
        // A reference written in a used prefab is told at the prefab's line, naming this scene too.
        auto unresolved = [&](const std::string& message) {
            if (ref.file.empty() || ref.file == file) return problem(ref.line, ref.where, message);
            s.problems.push_back({ref.file, ref.line, ref.where, message + " in " + file});
            bad = true;
        };
        int n = findPath(ref.path);
        if (n < 0) {
            unresolved("unresolved reference " + quoted(ref.path));
            return;
        }
        if (v.component) {
            bool has = false;
            for (auto& c : d.nodes[n].components) has = has || c.type->isA(*v.component);
            if (!has) {
                unresolved("unresolved reference " + quoted(ref.path) + ": no " + v.component->name + " on that object");
                return;
            }
        }
        v.node = n;
    }

    void resolveAll() {
        children.assign(d.nodes.size(), {});
        roots.clear();
        for (size_t k = 0; k < d.nodes.size(); ++k) {
            if (d.nodes[k].parent < 0) {
                roots.push_back(int(k));
                rootsByName[d.nodes[k].name].push_back(int(k));
            } else {
                children[d.nodes[k].parent].push_back(int(k));
            }
            firstByName.emplace(d.nodes[k].name, int(k));  // keeps the first in hierarchy order
        }
        for (auto& n : d.nodes)
            for (auto& c : n.components)
                for (auto& f : c.fields) resolve(f.value);
    }

    // --- a scene's top level ---

    void readLayers(const Node& j) {
        if (!j.isObject()) {
            wrongType(j, "layers", "layers", "an object {\"8\": \"Road\"}");
            return;
        }
        for (size_t k = 0; k < j.size(); ++k) {
            const std::string key(j.item(k).key);
            const Node& v = j.item(k);
            std::string at = "layers." + key;
            char* end = nullptr;
            long index = std::strtol(key.c_str(), &end, 10);
            if (key.empty() || *end != '\0' || index < 0 || index >= kLayerCount) {
                problem(v.line, at, "bad layer number " + quoted(key) + ": expected 0..31");
                continue;
            }
            if (!v.isString() || v.s.empty()) {
                wrongType(v, at, "a layer name", "a text");
                continue;
            }
            fileLayers[std::string(v.s)] = int(index);
            r.layerNames_[std::string(v.s)] = int(index);
            d.layerNames.emplace_back(int(index), std::string(v.s));
        }
    }

    void readLayerCollisions(const Node& j) {
        if (!j.isArray()) {
            wrongType(j, "layerCollisions", "layerCollisions", "an array of [layer, layer, flag]");
            return;
        }
        for (size_t k = 0; k < j.size(); ++k) {
            const Node& rule = j.item(k);
            std::string at = "layerCollisions[" + std::to_string(k) + "]";
            if (!rule.isArray() || rule.size() != 3 || rule.item(2).type != Node::Type::Bool) {
                problem(rule.line, at, "wrong type for a layer rule: expected [layer, layer, true or false]");
                continue;
            }
            LayerRule lr;
            lr.collide = rule.item(2).b;
            if (readLayer(rule.item(0), lr.a, at) && readLayer(rule.item(1), lr.b, at)) d.layerCollisions.push_back(lr);
        }
    }

    void readSceneTop(const Node& j) {
        if (!j.isObject()) {
            problem(j.line, "", "a scene file holds one object with \"objects\"");
            return;
        }
        // Layer names first: objects may name them before the "layers" key comes in the file.
        if (const Node* l = j.get("layers")) readLayers(*l);
        for (size_t k = 0; k < j.size(); ++k) {
            const std::string key(j.item(k).key);
            const Node& v = j.item(k);
            if (key == "layers") continue;
            if (key == "layerCollisions") readLayerCollisions(v);
            else if (key == "objects") {
                if (!v.isArray()) {
                    wrongType(v, "objects", "objects", "an array");
                    continue;
                }
                for (size_t o = 0; o < v.size(); ++o)
                    readObject(v.item(o), -1, "", "objects[" + std::to_string(o) + "]");
            } else {
                problem(v.line, key, "unknown key " + quoted(key));
            }
        }
    }
};

// --- the reader ------------------------------------------------------------------------------

// A prefab that names itself (or another that names it back) as a template holds itself; emptying
// the cached descriptions breaks those rings so they are freed with the world.
SceneReader::~SceneReader() {
    for (auto& [path, d] : cache_) d->nodes.clear();
}

std::string SceneReader::chain(const std::string& next) const {
    std::vector<std::string> files = readingChain_;
    if (!next.empty()) files.push_back(next);
    constexpr size_t kEnds = 3;  // files named at each end of a long chain
    std::string out;
    for (size_t k = 0; k < files.size(); ++k) {
        if (files.size() > 2 * kEnds + 1 && k == kEnds) {
            out += " → … " + std::to_string(files.size() - 2 * kEnds) + " more …";
            k = files.size() - kEnds - 1;
            continue;
        }
        out += (k ? " → " : "") + files[k];
    }
    return out;
}

int SceneReader::layerByName(const std::string& name) const {
    if (auto it = layerNames_.find(name); it != layerNames_.end()) return it->second;
    if (int l = builtinLayer(name); l >= 0) return l;
    return world_.physics().layerByName(name);
}

bool SceneReader::readAsset(const std::string& file, std::string& out) const {
    if (!safeAssetPath(file)) return false;
    return readDataFile(world_.assets().root(), file, out);
}

std::shared_ptr<PrefabDesc> SceneReader::readSceneFile(const std::string& file, Session& s) {
    std::string text;
    if (!readAsset(file, text)) {
        s.problems.push_back({file, 0, "", safeAssetPath(file) ? "missing scene file" : "a scene file must be a path inside assets/"});
        return nullptr;
    }
    return readScene(text, file, s);
}

std::shared_ptr<PrefabDesc> SceneReader::readSceneText(const std::string& text, const std::string& file, Session& s) {
    return readScene(text, file, s);
}

std::shared_ptr<PrefabDesc> SceneReader::readScene(const std::string& text, const std::string& file, Session& s) {
    scenejson::Document doc;
    scenejson::Error err;
    if (!scenejson::parse(text, doc, err)) {
        s.problems.push_back({file, err.line, "", "bad JSON at column " + std::to_string(err.column) + ": " + err.message});
        return nullptr;
    }
    auto d = std::make_shared<PrefabDesc>();
    d->file = file;
    Ctx ctx(*this, s, file, text, false, *d);
    ctx.readSceneTop(doc.root());
    ctx.resolveAll();
    return ctx.bad ? nullptr : d;
}

std::shared_ptr<PrefabDesc> SceneReader::prefab(const std::string& path, Session& s, PrefabStatus& status) {
    status = PrefabStatus::Ok;
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (auto it = reading_.find(path); it != reading_.end()) return it->second;  // a prefab naming itself as a template
    if (s.broken.count(path)) {
        status = PrefabStatus::Broken;
        return nullptr;
    }
    if (int(readingChain_.size()) >= kMaxPrefabDepth) {
        status = PrefabStatus::TooDeep;
        return nullptr;
    }
    std::string text;
    if (!readAsset(path, text)) {
        status = PrefabStatus::Missing;
        return nullptr;
    }
    scenejson::Document doc;
    scenejson::Error err;
    if (!scenejson::parse(text, doc, err)) {
        s.problems.push_back({path, err.line, "", "bad JSON at column " + std::to_string(err.column) + ": " + err.message});
        s.broken.insert(path);
        status = PrefabStatus::Broken;
        return nullptr;
    }
    auto d = std::make_shared<PrefabDesc>();
    d->file = path;
    reading_[path] = d;
    readingChain_.push_back(path);
    Ctx ctx(*this, s, path, text, true, *d);
    ctx.readObject(doc.root(), -1, "", "");
    ctx.resolveAll();
    readingChain_.pop_back();
    reading_.erase(path);
    if (ctx.bad || d->nodes.empty()) {
        if (!ctx.bad) s.problems.push_back({path, doc.root().line, "", "a prefab file holds one object"});
        d->nodes.clear();  // may name itself as a template
        s.broken.insert(path);
        status = PrefabStatus::Broken;
        return nullptr;
    }
    cache_[path] = d;
    return d;
}

}  // namespace ls
