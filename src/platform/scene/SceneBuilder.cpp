/*
 * Builds objects in a world, either from a checked description (buildDesc) or as a copy of a live
 * object and its children (copyLive). Both work in two passes inside one world batch: first the
 * objects and components are created, then the fields are set, when the targets of references
 * within the tree exist. A description names its targets by node index, which makeValue turns into
 * objects; a live copy reads the original's values and remap redirects them through CopyMaps.
 */
#include "platform/scene/SceneBuilder.h"

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/World.h"

#include <unordered_map>

namespace ls {

namespace {

// The objects a reference names must already be in objs. A reference left unresolved (node below
// 0) gives an empty value, and lists are converted item by item in order, nested ones included.
Value makeValue(const ValueDesc& v, const std::vector<Object*>& objs) {
    switch (v.mode) {
    case ValueDesc::Mode::Constant: return v.constant;
    // Objects convert to components (found by class) and to templates in the field's own traits.
    case ValueDesc::Mode::Ref: return v.node >= 0 ? Value(objs[size_t(v.node)]) : Value();
    case ValueDesc::Mode::List: {
        std::vector<Value> list;
        list.reserve(v.items.size());
        for (const auto& item : v.items) list.push_back(makeValue(item, objs));
        return Value(std::move(list));
    }
    }
    return {};
}

void setFailed(World& world, const PrefabDesc& d, const NodeDesc& n, const ComponentDesc& c, const FieldDesc& f) {
    // The key holds only file and line, so copies built from the same prefab share one key for the
    // same bad field.
    world.log().once(LogLevel::Error, "scene-set:" + d.file + ":" + std::to_string(f.line),
                     d.file + ":" + std::to_string(f.line) + ": could not set " + c.type->name + "." + f.field->name +
                         " (at " + n.path + ")");
}

// A class's instance fields, own and inherited (static fields belong to no copy).
const std::vector<const FieldInfo*>& instanceFields(const TypeInfo& type) {
    // Each class is worked out once and kept. The entries point into the fields lists of the
    // TypeInfo chain, so those lists must not be changed afterwards. The returned reference
    // outlives later insertions, since an unordered_map does not move its elements.
    static std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> cache;
    auto it = cache.find(&type);
    if (it != cache.end()) return it->second;
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->fields)
            if (!findStaticField(t->name + "::" + f.name)) out.push_back(&f);
    return cache.emplace(&type, std::move(out)).first->second;
}

// The maps answer which copy belongs to an original; pairs also keeps the order of creation, which
// the maps lose, so fields are filled parent first.
struct CopyMaps {
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
    std::vector<std::pair<const Component*, Component*>> pairs;
};

// Redirects references inside the copied tree and leaves the others alone: a button's reference to
// its own label becomes the new label, while one to a camera elsewhere still means that camera.
// Expired references are also left as they are.
void remap(Value& v, const CopyMaps& m) {
    switch (v.kind) {
    case Value::Kind::Object:
        if (auto o = v.object.lock())
            if (auto it = m.objects.find(o.get()); it != m.objects.end()) v.object = it->second->weak_from_this();
        break;
    case Value::Kind::Component:
        if (auto c = v.component.lock())
            if (auto it = m.components.find(c.get()); it != m.components.end()) v = Value(it->second);
        break;
    case Value::Kind::Template:
        if (auto o = v.tmpl.object.lock())
            if (auto it = m.objects.find(o.get()); it != m.objects.end()) v.tmpl.object = it->second->weak_from_this();
        break;
    case Value::Kind::List:
        for (auto& item : v.list) remap(item, m);
        break;
    default: break;
    }
}

Object& copyTree(World& world, const Object& src, Object* parent, CopyMaps& m) {
    Object& o = world.createObject(src.name(), parent);
    m.objects.emplace(&src, &o);
    o.setTag(src.tag());
    o.setLayer(src.layer());
    // Done before the children are copied, so they are created under a parent that is already
    // inactive.
    if (!src.activeSelf()) o.setActive(false);
    const Transform& st = src.transform();
    o.transform().setLocalPosition(st.localPosition());
    o.transform().setLocalRotation(st.localRotation());
    o.transform().setLocalScale(st.localScale());
    for (const auto& c : src.components()) {
        if (c->destroyed()) continue;
        const TypeInfo& type = c->type();
        // A class without a create function cannot be made anew, so it is left out of the copy and
        // of the maps; references to it keep pointing at the original.
        if (!type.create) continue;
        Component& added = o.addComponent(type.create());
        if (!c->enabled()) added.setEnabled(false);
        m.components.emplace(c.get(), &added);
        m.pairs.emplace_back(c.get(), &added);
    }
    for (Object* ch : src.children())
        if (!ch->destroyed()) copyTree(world, *ch, &o, m);
    return o;
}

}  // namespace

Object* buildDesc(World& world, const PrefabDesc& d, const vec3* rootPosition, const quat* rootRotation) {
    // Leaving before beginBatch keeps the begin and end calls paired.
    if (d.nodes.empty()) return nullptr;
    const size_t n = d.nodes.size();
    std::vector<Object*> objs(n);
    std::vector<Component*> comps;
    comps.reserve(n * 2);
    world.beginBatch();
    for (size_t k = 0; k < n; ++k) {
        const NodeDesc& nd = d.nodes[k];
        // Reading objs at the parent's index relies on the description listing every parent before
        // its children.
        Object& o = world.createObject(nd.name, nd.parent >= 0 ? objs[size_t(nd.parent)] : nullptr);
        objs[k] = &o;
        if (nd.tag != "Untagged") o.setTag(nd.tag);
        o.setLayer(nd.layer);
        if (nd.persistent) o.setPersistent(true);
        // Before any child exists, so children join an inactive hierarchy instead of being switched off.
        if (!nd.active) o.setActive(false);
        Transform& t = o.transform();
        // The caller's position and rotation replace only those of node 0; other nodes keep what
        // the file gave them.
        vec3 pos = k == 0 && rootPosition ? *rootPosition : nd.position;
        quat rot = k == 0 && rootRotation ? *rootRotation : nd.rotation;
        if (pos != vec3(0)) t.setLocalPosition(pos);
        if (rot != quat(1, 0, 0, 0)) t.setLocalRotation(rot);
        if (nd.scale != vec3(1)) t.setLocalScale(nd.scale);
        for (const auto& cd : nd.components) {
            Component& c = o.addComponent(cd.type->create());
            if (!cd.enabled) c.setEnabled(false);
            comps.push_back(&c);
        }
    }
    // Fields last, so references find every object and component of the file.
    size_t ci = 0;
    for (size_t k = 0; k < n; ++k) {
        const NodeDesc& nd = d.nodes[k];
        for (const auto& cd : nd.components) {
            // comps is one flat list filled in this same node and component order. Skipping a
            // component in just one of the two loops would set fields on the wrong component from
            // there on.
            Component& c = *comps[ci++];
            for (const auto& f : cd.fields) {
                bool ok = f.value.mode == ValueDesc::Mode::Constant ? f.field->set(c, f.value.constant)
                                                                    : f.field->set(c, makeValue(f.value, objs));
                if (!ok) setFailed(world, d, nd, cd, f);
            }
        }
    }
    world.endBatch();
    return objs[0];
}

Object* copyLive(World& world, Object& original, vec3 position, quat rotation, bool keepTransform) {
    CopyMaps m;
    vec3 worldPos = original.transform().position();
    quat worldRot = original.transform().rotation();
    world.beginBatch();
    Object& copy = copyTree(world, original, nullptr, m);
    // The copy has no parent, so its local position and rotation are its world ones; that is why
    // the original's world values were read above.
    copy.transform().setLocalPosition(keepTransform ? worldPos : position);
    copy.transform().setLocalRotation(keepTransform ? worldRot : rotation);
    for (auto& [src, dst] : m.pairs) {
        // This waits until the whole tree is copied: a parent's field may refer to a child that is
        // created after it.
        for (const FieldInfo* f : instanceFields(src->type())) {
            Value v = f->get(*src);
            remap(v, m);
            f->set(*dst, v);
        }
    }
    world.endBatch();
    return &copy;
}

}  // namespace ls
