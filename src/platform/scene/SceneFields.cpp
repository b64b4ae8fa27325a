// Components and their field values in a scene or prefab file, each converted by the field's
// registered type; references are noted for later.
#include "platform/scene/SceneReaderContext.h"

#include "platform/Assets.h"
#include "platform/World.h"
#include "platform/physics/Layers.h"
#include "platform/scene/SceneValue.h"

namespace ls {

using scenevalue::expectation;

// A layer may be given by name or by number; either way out is written on success alone, so after
// a problem the caller's value still stands.
bool SceneReader::Ctx::readLayer(const Node& j, int& out, const Place& where) {
    if (j.isString()) {
        // layerByName answers an unknown name with a negative number, which must not reach out.
        int l = layerByName(std::string(j.s));
        if (l < 0) {
            problem(j.line, where, "unknown layer " + quoted(j.s));
            return false;
        }
        out = l;
        return true;
    }
    if (j.type == Node::Type::Int) {
        // The range is tested on j.i before the cast, so the int stored below is the number that
        // stands in the file. A number written as 3.0 does not get here, because the JSON reader
        // types it as Float.
        if (j.i < 0 || j.i >= kLayerCount) {
            problem(j.line, where, "layer " + std::to_string(j.i) + " is out of range 0..31");
            return false;
        }
        out = int(j.i);
        return true;
    }
    return wrongType(j, where, "layer", "a layer name or number");
}

// Takes the JSON words true and false alone; 0, 1 or "true" in quotes count as a wrong type, and
// out then keeps its default.
bool SceneReader::Ctx::readBool(const Node& j, bool& out, const Place& where, const What& what) {
    if (j.type != Node::Type::Bool) return wrongType(j, where, what.str(), "true or false");
    out = j.b;
    return true;
}

// Copies the characters, since j.s is a view that lasts no longer than the parsed document and its
// text.
bool SceneReader::Ctx::readText(const Node& j, std::string& out, const Place& where, const What& what) {
    if (!j.isString()) return wrongType(j, where, what.str(), "a text");
    out = j.s;
    return true;
}

    // One field value, converted by the field's registered type.
bool SceneReader::Ctx::readValue(const Node& j, const FieldType& t, bool element, ValueDesc& out, const Place& where,
               const What& what) {
    // The kinds are tried in order: list, plain value, then references, templates and assets. A
    // result of false means out must not be used.
    auto wrong = [&](const std::string& expected) { return wrongType(j, where, what.str(), expected, true); };
    // For the items of a list this method calls itself with the same type and element set; without
    // that flag an item would be taken for a list again.
    if (t.list && !element) {
        if (!j.isArray()) return wrong("a list of " + expectation(t));
        out.mode = ValueDesc::Mode::List;
        out.items.resize(j.size());
        bool ok = true;
        // readValue stands before "&& ok" so that it still runs after an earlier item has failed.
        // For a list of numbers, [1, "x", "y"] thus reports items 1 and 2 in one go.
        for (size_t k = 0; k < j.size(); ++k)
            ok = readValue(j.item(k), t, true, out.items[k], Place(&where, "", "", long(k)), what) && ok;
        return ok;
    }
    // Plain kinds are converted straight into out.constant, and the mode stays Constant.
    if (scenevalue::isPlain(t)) {
        switch (scenevalue::convert(j, t, out.constant)) {
        case scenevalue::Conversion::Ok: return true;
        case scenevalue::Conversion::WrongType: return wrong(expectation(t));
        case scenevalue::Conversion::UnknownName:
            problem(j.line, where, "unknown value " + quoted(j.s) + " for " + what.str() + ": expected " + expectation(t));
            return false;
        case scenevalue::Conversion::OutOfRange:
            // The message quotes the value as written, cut from the file text by the node's byte
            // range, rather than a converted number.
            problem(j.line, where, "out of range for " + what.str() + ": " + std::string(text.substr(j.begin, j.end - j.begin)) +
                                       " (expected " + scenevalue::rangeText(t) + ")");
            return false;
        }
    }
    switch (t.kind) {
    case Value::Kind::Object:
    case Value::Kind::Component:
        // null means no reference: out stays an empty constant and the read succeeds, so a null in
        // a list keeps its slot and the later items keep their index.
        if (j.type == Node::Type::Null) return true;
        if (!j.isString()) return wrong(expectation(t));
        return reference(j, t, out, where);
    case Value::Kind::Template: {
        if (j.type == Node::Type::Null) return true;
        if (!j.isString()) return wrong(expectation(t));
        // A text ending in ".json" names a prefab file; other texts are paths to an object and are
        // resolved later like an ordinary reference.
        if (!endsWith(j.s, ".json")) return reference(j, t, out, where);
        PrefabStatus status;
        auto p = r.prefab(std::string(j.s), s, status);
        if (status == PrefabStatus::Missing || status == PrefabStatus::TooDeep) {
            problem(j.line, where, status == PrefabStatus::Missing ? "missing prefab " + quoted(j.s) : tooDeep(std::string(j.s)));
            return false;
        }
        // Unlike the two cases above, this one adds no message here; it just marks the read as
        // failed.
        if (status == PrefabStatus::Broken) {
            bad = true;
            return false;
        }
        // The template keeps the loaded prefab together with the name it was asked for by.
        Template tm;
        tm.prefab = p;
        tm.name = j.s;
        out.constant = Value(std::move(tm));
        return true;
    }
    case Value::Kind::Asset: {
        if (j.type == Node::Type::Null) return true;
        Assets& assets = r.world_.assets();
        // An object defines the asset in place, while a text names one to be fetched.
        if (j.isObject()) {
            if (!assets.hasBuilder(t.asset))
                return wrong("the name of a " + t.asset + " asset (inline definitions are for materials and textures)");
            std::string error;
            std::shared_ptr<Asset> a;
            try {
                // The builder gets the definition as source text, braces included, not as parsed
                // nodes.
                a = assets.build(t.asset, std::string(text.substr(j.begin, j.end - j.begin)), error);
            } catch (const std::exception& e) {
                // A builder should say what is wrong itself; whatever escapes still names the place.
                a = nullptr;
                error = e.what();
            }
            // Covers both a builder that returned nothing and one that threw, with error holding
            // the reason in either case.
            if (!a) {
                problem(j.line, where, "bad " + t.asset + " definition for " + what.str() + ": " + error);
                return false;
            }
            out.constant = Value(std::move(a));
            return true;
        }
        if (!j.isString()) return wrong(expectation(t));
        // Asked before get, so that a kind with no assets at all is told apart from a single
        // missing name.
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
    // Kinds without a case above are reported as a wrong type instead of being accepted with an
    // empty value.
    default: break;
    }
    return wrong(expectation(t));
}

    // A reference is resolved once the whole file is read.
bool SceneReader::Ctx::reference(const Node& j, const FieldType& t, ValueDesc& out, const Place& where) {
    if (j.s.empty()) {
        problem(j.line, where, "unresolved reference \"\" (an empty path; use null for none)");
        return false;
    }
    out.mode = ValueDesc::Mode::Ref;
    out.refKind = t.kind;
    // The class matters when a component is looked for on the object; object and template
    // references leave it null.
    out.component = t.kind == Value::Kind::Component ? t.component : nullptr;
    // The index is taken before the push, so it names the entry added next: with two references
    // noted already, this one gets 2. The entry copies path and place, which are needed after this
    // call has returned.
    out.pending = int(pending.size());
    pending.push_back({std::string(j.s), where.str(), j.line, {}});
    return true;
}

// Keys may come in any order and may be left out; a missing or faulty one leaves the node's
// default, and the remaining keys are still read.
void SceneReader::Ctx::readTransform(const Node& j, NodeDesc& n, const Place& where) {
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
            // A transform is not a registered component, so its field types are made on the spot
            // to go through the same conversion as component fields.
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

// Until the type is known no field can be checked, so the early returns leave c.type null and
// c.fields empty.
void SceneReader::Ctx::readComponent(const Node& j, ComponentDesc& c, const Place& where) {
    if (!j.isObject()) {
        wrongType(j, where, "a component", "an object");
        return;
    }
    c.line = j.line;
    // Fetched by name first, so "type" need not be the first key of the object.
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
        // The type was found, but without a create function it can't be built, so the description
        // must not keep it.
        c.type = nullptr;
        return;
    }
    // At least "type" is present here, so the subtraction can't wrap; an object with type, enabled
    // and one field reserves 2.
    c.fields.reserve(j.size() - 1);
    for (size_t k = 0; k < j.size(); ++k) {
        const std::string key(j.item(k).key);
        if (key == "type") continue;
        const Node& v = j.item(k);
        Place at(&where, ".", key);
        const FieldInfo* f = c.type->field(key);
        // The class's own fields are looked up first: one that registers a field named "enabled"
        // gets the value there, and c.enabled is then left alone.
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
        // A value that fails is dropped and the loop goes on, so one pass can report several
        // fields. The kept ones stay in file order.
        if (readValue(v, f->type, false, fd.value, at, What(c.type->name, f->name))) c.fields.push_back(std::move(fd));
    }
}

}  // namespace ls
