/*
 * Turns the JSON text of scenes and prefabs into descriptions: flat node lists in which a parent
 * stands before its children. readScene and prefab() each parse one text, walk it with a Ctx and
 * then call resolveAll. A prefab used inside a file leads from readUse back into prefab(), and the
 * finished nodes are copied into the using file's list. reading_ and readingChain_ hold the files
 * being read at the moment, cache_ the finished prefabs, and the Session gathers problems and
 * broken paths. Reading goes on past most problems so one pass can report several, and a
 * description marked bad is not handed out.
 */
#include "platform/scene/SceneReader.h"

#include "platform/Assets.h"
#include "platform/DataFiles.h"
#include "platform/World.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneJson.h"
#include "platform/scene/SceneReaderContext.h"

#include <sstream>

namespace ls {

namespace {

// Files named inside data stay inside the assets folder.
bool safeAssetPath(const std::string& p) {
    if (p.empty() || p[0] == '/' || p[0] == '\\') return false;
    std::stringstream ss(p);
    std::string part;
    // A part counts when it is exactly "..": "maps/../x.json" is refused, while "maps/a..b.json"
    // passes.
    while (std::getline(ss, part, '/'))
        if (part == "..") return false;
    return true;
}

}  // namespace

// --- one file --------------------------------------------------------------------------------

    /// The keys an object and a prefab use share (tag, layer, active, persistent, transform);
    /// false when `key` is none of them.
bool SceneReader::Ctx::readObjectKey(const std::string& key, const Node& v, NodeDesc& n, const Place& at) {
    if (key == "tag") readText(v, n.tag, at, "tag");
    else if (key == "layer") readLayer(v, n.layer, at);
    else if (key == "active") readBool(v, n.active, at, "active");
    else if (key == "persistent") readBool(v, n.persistent, at, "persistent");
    else if (key == "transform") readTransform(v, n, at);
    else return false;
    // True says the key was known, even if its value was wrong; otherwise the caller would report
    // it a second time as unknown.
    return true;
}

std::string SceneReader::Ctx::tooDeep(const std::string& prefabPath) const {
    return "prefab " + quoted(prefabPath) + " is nested too deep: more than " + std::to_string(kMaxPrefabDepth) +
           " prefabs inside one another (" + r.chain(prefabPath) + ")";
}

    /// Whether `count` more objects (a use of `prefabPath`, or one object of this file when it is
    /// empty) keep the file within kMaxObjects; a problem at `line` when not, once per file.
bool SceneReader::Ctx::roomFor(int count, int line, const std::string& where, const std::string& prefabPath) {
    // Counts the nodes already in this file's list, copied prefabs included. A prefab that does
    // not fit is refused whole: with room for 10, one of 12 adds nothing, and a single object
    // after it still fits.
    if (int(d.nodes.size()) + count <= kMaxObjects) return true;
    if (!tooMany) {
        tooMany = true;
        const std::string what = prefabPath.empty() ? "this object" : "the " + std::to_string(count) + " objects of " + quoted(prefabPath);
        problem(line, where, "too many objects: " + what + " would make more than the " + std::to_string(kMaxObjects) +
                                 " one scene may build (" + (prefab ? r.chain("") : file) + ")");
    }
    // Set on every refusal, though the message comes once, so the file fails as a whole.
    bad = true;
    return false;
}

    // Returns the index of the object's node, or -1 when it could not be read at all.
int SceneReader::Ctx::readObject(const Node& j, int parent, const std::string& parentPath, const Place& where) {
    if (!j.isObject()) {
        wrongType(j, where, "an object", "an object");
        return -1;
    }
    // Tested before the name, because a prefab use may leave its name out and take the prefab's.
    if (j.get("prefab")) return readUse(j, parent, parentPath, where);
    const Node* name = j.get("name");
    if (!name || !name->isString()) {
        problem(name ? name->line : j.line, where, name ? "the object's name must be a text" : "object without a \"name\"");
        return -1;
    }
    if (!roomFor(1, j.line, where.str(), "")) return -1;
    // The index is fixed before any child is read, so a parent's index is always lower than its
    // children's. readUse relies on this order when it rebuilds paths.
    int index = int(d.nodes.size());
    d.nodes.emplace_back();
    {
        // The reference lives in this short block because adding nodes can move the whole vector.
        // Code further down goes through d.nodes[index] again for the same reason.
        NodeDesc& n = d.nodes.back();
        n.name = name->s;
        n.parent = parent;
        n.line = j.line;
        n.path = childPath(parentPath, n.name);
    }
    // A copy, not a reference: the children read below grow d.nodes, which would leave a reference
    // into it dangling.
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
                // A component whose type stayed unset is left out, so later code such as
                // readOverrides can use c.type without a null check.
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
    // Children come after all the object's own keys, wherever "children" stands in the file. One
    // that cannot be read returns -1, which is ignored here so its siblings are still read.
    if (children) {
        const Place childrenPlace(&pathPlace, ".", "children");
        for (size_t c = 0; c < children->size(); ++c)
            readObject(children->item(c), index, path, Place(&childrenPlace, "", "", long(c)));
    }
    return index;
}

    // A use of a prefab: its nodes are copied in, then the use's own values and overrides applied.
int SceneReader::Ctx::readUse(const Node& j, int parent, const std::string& parentPath, const Place& where0) {
    // Messages use the name given at the use when there is one, else the position in the file,
    // since the prefab's own name is not known yet.
    const Node* nm = j.get("name");
    const std::string where = nm && nm->isString() ? childPath(parentPath, std::string(nm->s)) : where0.str();
    // readObject comes here just when the key exists, so the pointer is not null.
    const Node& pj = *j.get("prefab");
    const std::string prefabPath(pj.s);
    if (!pj.isString()) {
        wrongType(pj, where + ".prefab", "prefab", "a prefab file");
        return -1;
    }
    // Must come before r.prefab, which answers for a file still being read with its unfinished
    // description. That is enough for a template reference, but copying its nodes here would give
    // a partial tree.
    if (r.reading_.count(prefabPath)) {
        problem(pj.line, where, "prefab " + quoted(prefabPath) + " uses itself");
        return -1;
    }
    PrefabStatus status;
    auto p = r.prefab(prefabPath, s, status);
    // These two are reported at the place of use, as prefab() gives just a status for them.
    if (status == PrefabStatus::Missing || status == PrefabStatus::TooDeep) {
        problem(pj.line, where, status == PrefabStatus::Missing ? "missing prefab " + quoted(prefabPath) : tooDeep(prefabPath));
        return -1;
    }
    // The problems of a broken prefab were already reported under its own file in this session, so
    // this file is marked bad without another message.
    if (status == PrefabStatus::Broken || !p || p->nodes.empty()) {
        bad = true;
        return -1;
    }
    const int offset = int(d.nodes.size());
    const int count = int(p->nodes.size());
    if (!roomFor(count, j.line, where, prefabPath)) return -1;
    // The nodes are copied, so the use's own values and overrides below leave the cached prefab as
    // it was.
    d.nodes.insert(d.nodes.end(), p->nodes.begin(), p->nodes.end());
    for (int k = offset; k < offset + count; ++k) {
        NodeDesc& n = d.nodes[k];
        // Prefab nodes count from 0, here from offset. With offset 5, parents -1, 0, 1 become the
        // use's parent, 5 and 6.
        n.parent = k == offset ? parent : n.parent + offset;
        for (auto& c : n.components)
            for (auto& f : c.fields) {
                // Gets the same offset as the parents, so references by node number keep pointing
                // into this copy.
                shiftRefs(f.value, offset);
                if (!p->sceneRefs.empty()) takeSceneRefs(f.value, *p);
            }
    }
    // The copied root now reports the line of the use; the nodes below it keep their lines in the
    // prefab file.
    d.nodes[offset].line = j.line;
    const Place usePlace(where);
    for (size_t k = 0; k < j.size(); ++k) {
        const std::string key(j.item(k).key);
        const Node& v = j.item(k);
        Place at(&usePlace, ".", key);
        // Keys of the use go to the copied root alone; nodes below it are reached through
        // "overrides".
        NodeDesc& n = d.nodes[offset];
        if (key == "prefab" || key == "overrides") continue;
        if (key == "name") readText(v, n.name, at, "name");
        else if (!readObjectKey(key, v, n, at)) problem(v.line, at, "unknown key " + quoted(key) + " in a prefab use");
    }
    // Paths for messages follow the names in this file.
    d.nodes[offset].path = childPath(parentPath, d.nodes[offset].name);
    // Parents come first, so each parent's path is already rewritten when its child reads it: root
    // "Level/Coin2" gives child "Glow" the path "Level/Coin2/Glow".
    for (int k = offset + 1; k < offset + count; ++k)
        d.nodes[k].path = d.nodes[d.nodes[k].parent].path + "/" + d.nodes[k].name;
    // Last, because its messages start from the root's final path. Overrides of prefabs nested
    // inside are already in the copied values, so those of the outer file win.
    if (const Node* ov = j.get("overrides")) readOverrides(*ov, offset, count, prefabPath);
    return offset;
}

// Changes the `count` nodes from offset on, which readUse has just copied in. A bad key or value
// is reported and skipped, and the others still apply.
void SceneReader::Ctx::readOverrides(const Node& ov, int offset, int count, const std::string& prefabFile) {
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
        // The dot is looked for after the first colon, so dots in the child path do no harm:
        // "Hud/coins.v2:Label.text" splits into "Hud/coins.v2", "Label" and "text". The checks
        // below refuse an empty type or field, but an empty child stands for the prefab's root.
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
            // The search is limited to this use's nodes, so an override cannot reach other objects
            // of the file.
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
        // Looked up on the component's actual type, not the one in the key, so a key that names a
        // base type can still set a field of the derived one.
        const FieldInfo* f = comp->type->field(fieldName);
        // "enabled" belongs to the component description, not to the type's fields; a type that
        // declares a field of that name gets its own field instead.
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
        // Read into a separate description first, so a wrong value leaves the one from the prefab
        // in place.
        if (!readValue(v, f->type, false, fd.value, at, typeName + "." + fieldName)) continue;
        // Keeps one entry per field: a value the prefab already set is replaced in its place, one
        // it left out is added at the end.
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

void SceneReader::Ctx::readLayers(const Node& j) {
    if (!j.isObject()) {
        wrongType(j, "layers", "layers", "an object {\"8\": \"Road\"}");
        return;
    }
    for (size_t k = 0; k < j.size(); ++k) {
        const std::string key(j.item(k).key);
        const Node& v = j.item(k);
        std::string at = "layers." + key;
        char* end = nullptr;
        // The whole key has to be a number: for "8x" strtol stops at the x and the key is refused.
        // The empty key has its own test, as strtol would give 0 and end at the terminator.
        long index = std::strtol(key.c_str(), &end, 10);
        if (key.empty() || *end != '\0' || index < 0 || index >= kLayerCount) {
            problem(v.line, at, "bad layer number " + quoted(key) + ": expected 0..31");
            continue;
        }
        if (!v.isString() || v.s.empty()) {
            wrongType(v, at, "a layer name", "a text");
            continue;
        }
        // The name goes to three places: the lookup for this file, the reader's own table, which
        // outlasts the file and serves layerByName, and the description, from which the world is
        // set up when the scene is built.
        fileLayers[std::string(v.s)] = int(index);
        r.layerNames_[std::string(v.s)] = int(index);
        d.layerNames.emplace_back(int(index), std::string(v.s));
    }
}

void SceneReader::Ctx::readLayerCollisions(const Node& j) {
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
        // If the first layer cannot be read, the second is not tried. The rule is kept when both
        // are known.
        if (readLayer(rule.item(0), lr.a, at) && readLayer(rule.item(1), lr.b, at)) d.layerCollisions.push_back(lr);
    }
}

// Walks the top-level keys of a scene file. Layer rules profit from reading "layers" first as
// well, since they go through readLayer like the objects do.
void SceneReader::Ctx::readSceneTop(const Node& j) {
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


// --- the reader ------------------------------------------------------------------------------

// A prefab that names itself (or another that names it back) as a template holds itself; emptying
// the cached descriptions breaks those rings so they are freed with the world.
SceneReader::~SceneReader() {
    // A template that outlives the reader shares these descriptions and is left with one that has
    // no nodes.
    for (auto& [path, d] : cache_) d->nodes.clear();
}

// Names the files being read, outermost first, with `next` added at the end when it is not empty.
std::string SceneReader::chain(const std::string& next) const {
    std::vector<std::string> files = readingChain_;
    if (!next.empty()) files.push_back(next);
    constexpr size_t kEnds = 3;  // files named at each end of a long chain
    std::string out;
    for (size_t k = 0; k < files.size(); ++k) {
        // Up to 7 files are listed in full. With 10, the first three are followed by "4 more" and
        // k jumps to 6, so the loop goes on with the last three, 7 to 9.
        if (files.size() > 2 * kEnds + 1 && k == kEnds) {
            out += " → … " + std::to_string(files.size() - 2 * kEnds) + " more …";
            k = files.size() - kEnds - 1;
            continue;
        }
        out += (k ? " → " : "") + files[k];
    }
    return out;
}

// Names from files read so far come before the built-in ones, and the physics world is asked last.
// A file can therefore give a built-in name another number.
int SceneReader::layerByName(const std::string& name) const {
    if (auto it = layerNames_.find(name); it != layerNames_.end()) return it->second;
    if (int l = builtinLayer(name); l >= 0) return l;
    return world_.physics().layerByName(name);
}

bool SceneReader::readAsset(const std::string& file, std::string& out) const {
    // A refused path and an unreadable file both give false; readSceneFile asks safeAssetPath
    // again to tell them apart in its message.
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

// Scenes are parsed anew on every call, unlike prefabs, which stay in cache_ for the reader's
// life.
std::shared_ptr<PrefabDesc> SceneReader::readScene(const std::string& text, const std::string& file, Session& s) {
    // The nodes hold views into `text`, so both must last until the Ctx is finished, as they do
    // within this function.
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
    // Runs once the whole file has been read, when all its nodes are in the list.
    ctx.resolveAll();
    return ctx.bad ? nullptr : d;
}

// Null comes with a status saying why. Parse errors and problems inside the file are reported
// here, while Missing and TooDeep are left for the caller to report at its own place.
std::shared_ptr<PrefabDesc> SceneReader::prefab(const std::string& path, Session& s, PrefabStatus& status) {
    status = PrefabStatus::Ok;
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (auto it = reading_.find(path); it != reading_.end()) return it->second;  // a prefab naming itself as a template
    // A file found broken is not read again in the same session, so its problems appear once; a
    // new session tries it afresh.
    if (s.broken.count(path)) {
        status = PrefabStatus::Broken;
        return nullptr;
    }
    // The chain holds one path for each prefab now being read, so its length is the nesting depth.
    if (int(readingChain_.size()) >= kMaxPrefabDepth) {
        status = PrefabStatus::TooDeep;
        return nullptr;
    }
    std::string text;
    // Not entered in s.broken, so every use of a missing file is reported at its own place.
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
    // Entered before the Ctx runs, so that a use or template naming this file again is noticed
    // instead of reading it without end. reading_ answers by path; the chain keeps the order for
    // messages and depth.
    reading_[path] = d;
    readingChain_.push_back(path);
    Ctx ctx(*this, s, path, text, true, *d);
    ctx.readObject(doc.root(), -1, "", "");
    ctx.resolveAll();
    readingChain_.pop_back();
    // Both entries stay until resolveAll is done and are removed whether or not the read
    // succeeded, so the next read starts from a correct chain.
    reading_.erase(path);
    if (ctx.bad || d->nodes.empty()) {
        if (!ctx.bad) s.problems.push_back({path, doc.root().line, "", "a prefab file holds one object"});
        d->nodes.clear();  // may name itself as a template
        s.broken.insert(path);
        status = PrefabStatus::Broken;
        return nullptr;
    }
    // Stored after success alone, so what the cache hands out has been read to the end and has at
    // least one node.
    cache_[path] = d;
    return d;
}

}  // namespace ls
