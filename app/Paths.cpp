/*
 * Turns short text paths into live access to a running world: reading a value, setting one,
 * calling an operation or finding where an object appears on screen. `findRoot` picks the static
 * field or object a path starts from, `splitChain` cuts the rest into segments, and `step` follows
 * them one at a time, replacing the current `Value` with the next. `readPath` walks the whole
 * chain, while `writePath` stops one segment early and sets the last one on what it reached.
 * `callPath` builds on `readPath`. Failures come back as an error text beside a false result, and
 * JSON converters at the end carry values in and out.
 */
#include "Paths.h"

#include "DrawnTexts.h"

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reflection.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace ls {

namespace {

// Static fields are reached through the same accessors as instance fields; their accessors ignore
// the component they are handed, so any component will do.
Component& staticReceiver() {
    // Built on the first call and then shared by reads and writes of static fields alike, so it
    // must never hold state that matters.
    static Component c;
    return c;
}

// One dot-separated piece of a chain. The name is empty for the leading `[2]` that `findRoot` puts
// in front of a static field's chain.
struct Segment {
    std::string name;
    // -1 means no index was written; INT_MAX stands for one that could not be read as a number.
    int index = -1;  // field[index]
};

// `cells[3].x` gives {cells, 3} and {x, -1}. An empty chain gives no segments, which callers take
// to mean the root itself. Only one pair of brackets is understood: in `a[1][2]` the text between
// the first `[` and the last `]` is `1][2`, which is not a number, so the index becomes INT_MAX.
std::vector<Segment> splitChain(const std::string& chain) {
    std::vector<Segment> out;
    size_t at = 0;
    // The `<=` lets a trailing dot through: `a.` yields `a` and then an empty segment, which the
    // lookup gets to see instead of the dot being silently dropped.
    while (at <= chain.size() && !chain.empty()) {
        size_t dot = chain.find('.', at);
        std::string part = chain.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        Segment s;
        size_t br = part.find('[');
        if (br != std::string::npos && part.back() == ']') {
            // Nine digits reach at most 999999999, which fits an int, so the length test below
            // also keeps std::stoi from throwing on a huge number.
            std::string digits = part.substr(br + 1, part.size() - br - 2);
            // An index past any list (or not a number at all) is caught as out of range later.
            s.index = digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos
                          ? INT_MAX
                          : std::stoi(digits);
            part = part.substr(0, br);
        }
        s.name = part;
        out.push_back(s);
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    return out;
}

// Returns false and leaves `out` alone for an unknown name, so the caller can word the error.
// `active` and `activeSelf` differ here but not when written: `setObjectProperty` sends both to
// `setActive`, so a written `active` need not read back the same.
bool objectProperty(Object& o, const std::string& name, Value& out) {
    if (name == "active") out = Value(o.activeInHierarchy());
    else if (name == "activeSelf") out = Value(o.activeSelf());
    else if (name == "name") out = Value(o.name());
    else if (name == "tag") out = Value(o.tag());
    else if (name == "layer") out = Value(o.layer());
    else if (name == "position") out = Value(o.transform().position());
    else if (name == "localPosition") out = Value(o.transform().localPosition());
    else if (name == "eulerAngles") out = Value(o.transform().eulerAngles());
    else if (name == "localScale") out = Value(o.transform().localScale());
    else if (name == "childCount") out = Value(int(o.children().size()));
    else return false;
    return true;
}

// Each branch checks the kind of the value before touching the object, so a refused write changes
// nothing. `childCount` can be read but not set, and ends in the error for unknown properties.
bool setObjectProperty(Object& o, const std::string& name, const Value& v, std::string& error) {
    auto need = [&](bool ok) {
        if (!ok) error = "cannot set " + name + " to " + v.toString();
        return ok;
    };
    if (name == "active" || name == "activeSelf") {
        if (!need(v.isNumber())) return false;
        // Any number other than 0 switches the object on.
        o.setActive(v.number() != 0);
    } else if (name == "name") {
        if (!need(v.kind == Value::Kind::Text)) return false;
        o.setName(v.s);
    } else if (name == "tag") {
        if (!need(v.kind == Value::Kind::Text)) return false;
        o.setTag(v.s);
    } else if (name == "layer") {
        if (!need(v.isNumber())) return false;
        // The cast drops the fraction: 2.9 sets layer 2.
        o.setLayer(int(v.number()));
    } else if (name == "position" || name == "localPosition" || name == "eulerAngles" || name == "localScale") {
        if (!need(v.kind == Value::Kind::Vec3)) return false;
        vec3 x(v.v);
        if (name == "position") o.transform().setPosition(x);
        else if (name == "localPosition") o.transform().setLocalPosition(x);
        else if (name == "eulerAngles") o.transform().setEulerAngles(x);
        else o.transform().setLocalScale(x);
    } else {
        error = "objects have no property \"" + name + "\"";
        return false;
    }
    return true;
}

/// What a component shows besides its registered fields: its own `enabled` flag, whether an audio
/// source is playing and what it played, and the material a renderer draws with (its own copy
/// once it has one, which is where the game's texture offsets and vectors go).
bool componentProperty(Component& c, const std::string& name, Value& out) {
    // `step` asks for a registered field first, so a class that registers its own `enabled` shows
    // that one and not this flag.
    if (name == "enabled") { out = Value(c.enabled()); return true; }
    if (auto* a = dynamic_cast<AudioSource*>(&c)) {
        if (name == "isPlaying") { out = Value(a->isPlaying()); return true; }
        if (name == "playCount") { out = Value(a->playCount()); return true; }
        if (name == "playedClips") {
            std::vector<Value> clips;
            for (auto& n : a->playedClips()) clips.emplace_back(n);
            out = Value(std::move(clips));
            return true;
        }
    }
    if (auto* r = dynamic_cast<Renderer*>(&c); r && name == "ownMaterial") {
        // With no material the value is empty, and a further step such as `.color` then fails with
        // "cannot look up".
        const Material* m = r->drawnMaterial();
        // Not owned: the value lives only while the path is read (a remembered one is kept as text).
        out = m ? Value(std::shared_ptr<Asset>(std::shared_ptr<Asset>(), const_cast<Material*>(m))) : Value();
        return true;
    }
    return false;
}

/// A material's values; a texture offset, scale or vector names its property in the next segment
/// (`ownMaterial.textureOffset._MainTex`). `k` moves past what was read.
bool materialStep(const Material& m, Value& v, const std::vector<Segment>& chain, size_t& k, std::string& error) {
    // `v` may be what keeps `m` alive. Each branch therefore finishes reading `m` before it
    // assigns to `v`, and `m` must not be used after that.
    const std::string& name = chain[k].name;
    if (name == "texture" || name == "mainTexture") { v = m.mainTexture ? Value(m.mainTexture->name) : Value(); return true; }
    if (name == "color") { v = Value(m.color); return true; }
    if (name == "emission") { v = Value(m.emission); return true; }
    if (name == "textureOffset" || name == "textureScale" || name == "vector") {
        if (k + 1 >= chain.size() || chain[k + 1].name.empty()) {
            error = name + " needs a property name after it (" + name + "._MainTex)";
            return false;
        }
        // Steps onto the property name, and the caller's loop then steps past it. In
        // `ownMaterial.textureOffset._MainTex.x`, `k` goes from 1 to 2 here and to 3 in the loop,
        // where `x` is read from the offset.
        const std::string& property = chain[++k].name;
        if (name == "vector") v = Value(m.getVector(property));
        else v = Value(name == "textureOffset" ? m.textureOffset(property) : m.textureScale(property));
        return true;
    }
    error = "materials have no value \"" + name + "\" (texture, color, emission, textureOffset.P, textureScale.P, vector.P)";
    return false;
}

/// One coordinate of a vector, quaternion or colour: position.x, color.a.
bool componentOf(const Value& v, const std::string& name, Value& out) {
    // The position of a letter is the number of the coordinate, so the order of the letters
    // matters.
    static const std::string xyzw = "xyzw", rgba = "rgba";
    if (name.size() != 1) return false;
    int n = 0;
    const float* at = nullptr;
    switch (v.kind) {
    // The three vector kinds share the storage `v.v`; `n` is how many of its coordinates belong to
    // the kind. `z` has position 2, so a Vec3 accepts it (2 < 3) and a Vec2 refuses it.
    case Value::Kind::Vec2: n = 2; at = &v.v.x; break;
    case Value::Kind::Vec3: n = 3; at = &v.v.x; break;
    case Value::Kind::Vec4: n = 4; at = &v.v.x; break;
    case Value::Kind::Quat: {
        const size_t i = xyzw.find(name[0]);
        if (i == std::string::npos) return false;
        out = Value(i == 0 ? v.q.x : i == 1 ? v.q.y : i == 2 ? v.q.z : v.q.w);
        return true;
    }
    case Value::Kind::Color: {
        const size_t i = rgba.find(name[0]);
        if (i == std::string::npos) return false;
        out = Value(i == 0 ? v.c.r : i == 1 ? v.c.g : i == 2 ? v.c.b : v.c.a);
        return true;
    }
    default: return false;
    }
    const size_t i = xyzw.find(name[0]);
    if (i == std::string::npos || int(i) >= n) return false;
    // Indexes onward from `x`, which relies on x, y, z and w lying next to each other as floats in
    // the vector type.
    out = Value(at[i]);
    return true;
}

/// One step along a chain: a field of a component, a component or property of an object. Some
/// steps read two segments (a material's property by name); `k` moves past what was read.
bool step(World&, Value& v, const std::vector<Segment>& chain, size_t& k, std::string& error) {
    const Segment& s = chain[k];
    // The order of the cases decides what a name means: component, then material, then a
    // coordinate, then object. What falls through them all has nothing inside to look up.
    if (v.kind == Value::Kind::Component) {
        auto c = v.component.lock();
        if (!c) { error = "\"" + s.name + "\" of nothing"; return false; }
        // A registered field hides a built-in property of the same name.
        if (const FieldInfo* f = c->type().field(s.name)) {
            v = f->get(*c);
        } else if (!componentProperty(*c, s.name, v)) {
            error = c->type().name + " has no field \"" + s.name + "\"";
            return false;
        }
    } else if (auto* m = v.kind == Value::Kind::Asset ? dynamic_cast<const Material*>(v.asset.get()) : nullptr) {
        if (!materialStep(*m, v, chain, k, error)) return false;
    } else if (Value part; componentOf(v, s.name, part)) {
        v = part;
    } else if (v.kind == Value::Kind::Object) {
        auto o = v.object.lock();
        if (!o) { error = "\"" + s.name + "\" of nothing"; return false; }
        // A component class is tried before the object's properties. Once the name is a known
        // class, an object without that component is an error and the properties are not
        // consulted.
        if (const TypeInfo* t = TypeRegistry::instance().find(s.name)) {
            Component* c = o->getComponent(*t);
            if (!c) { error = o->path() + " has no " + s.name; return false; }
            v = Value(c);
        } else if (!objectProperty(*o, s.name, v)) {
            error = "objects have no property \"" + s.name + "\" (nor is it a component class)";
            return false;
        }
    } else {
        error = "cannot look up \"" + s.name + "\" in " + v.toString();
        return false;
    }
    // The index applies to what the name gave, so `cells[3]` first reads `cells` and then takes
    // its element 3.
    if (s.index >= 0) {
        if (v.kind != Value::Kind::List || size_t(s.index) >= v.list.size()) {
            error = s.name + "[" + std::to_string(s.index) + "] is out of range";
            return false;
        }
        // The element lives inside `v.list`, so it is copied out before `v` is overwritten;
        // assigning it straight to `v` would replace the list it is being read from.
        Value e = v.list[size_t(s.index)];
        v = std::move(e);
    }
    return true;
}

/// The start of a path: what it names before the field chain, and the chain itself.
struct Root {
    // When false, `error` says why. When true, either `staticField` is set (with `isStatic`) or
    // `value` holds an object.
    bool ok = false;
    bool isStatic = false;
    const FieldInfo* staticField = nullptr;
    Value value;       // for non-static roots
    std::string chain; // the rest, '.'-separated
    std::string error;
};

// Tries the spellings from the most explicit to the least: `Class::field`, `object:chain`, the
// whole text as an object, and last an object followed by a dotted chain.
Root findRoot(World& world, const std::string& path) {
    Root r;
    // Must come before the test for a single colon, which `::` would also match.
    if (size_t dc = path.find("::"); dc != std::string::npos) {
        size_t dot = path.find('.', dc);
        std::string qualified = path.substr(0, dot);
        // For `A::list[2].x`, `qualified` is `A::list[2]`, `bare` is `A::list`, and the chain
        // becomes `[2].x`.
        size_t br = qualified.find('[');
        std::string bare = qualified.substr(0, br);
        r.staticField = findStaticField(bare);
        if (!r.staticField) { r.error = "no static field " + bare; return r; }
        r.isStatic = true;
        r.ok = true;
        if (dot != std::string::npos) r.chain = path.substr(dot + 1);
        if (br != std::string::npos) {
            // Keep the index as a pseudo-first segment handled by the caller.
            r.chain = qualified.substr(br) + (r.chain.empty() ? "" : "." + r.chain);
        }
        return r;
    }
    // The first colon ends the object path, so dots before it belong to object names and no
    // guessing is needed. An empty rest, as in `Car:`, means the object itself.
    size_t colon = path.find(':');
    if (colon != std::string::npos) {
        std::string objPath = path.substr(0, colon);
        Object* o = world.findPath(objPath);
        if (!o) { r.error = "no object " + objPath; return r; }
        r.value = Value(o);
        r.chain = path.substr(colon + 1);
        r.ok = true;
        return r;
    }
    // The full text goes first, so an object whose own name holds a dot is found before the dot is
    // taken as a separator.
    if (Object* o = world.findPath(path)) {
        r.value = Value(o);
        r.ok = true;
        return r;
    }
    size_t dot = path.rfind('.');
    if (dot != std::string::npos) {
        // Object names may hold dots; the longest prefix that names an object wins.
        for (size_t at = dot; at != std::string::npos && at > 0; at = path.rfind('.', at - 1)) {
            // `Car.Wheel.position` tries `Car.Wheel` first and, if there is no such object, `Car`
            // with the chain `Wheel.position`.
            if (Object* o = world.findPath(path.substr(0, at))) {
                r.value = Value(o);
                r.chain = path.substr(at + 1);
                r.ok = true;
                return r;
            }
            if (at == 0) break;
        }
    }
    r.error = "no object " + path.substr(0, path.find('.'));
    return r;
}

// Answers the paths that belong to the engine and not to an object. `out` is set only when the
// result is true; false with `known` false sends the caller on to other kinds of path.
bool engineValue(World& world, const std::string& path, Value& out, bool& known) {
    known = true;
    // `rfind` with position 0 can match only at the start, which makes it a prefix test. The rest
    // of the path after the six characters is the key, dots and colons included.
    if (path.rfind("store:", 0) == 0) { out = Value(int(world.store().GetInt(path.substr(6)))); return true; }
    if (path == "scene.index") { out = Value(world.scenes().currentIndex()); return true; }
    if (path == "scene.name") { out = Value(world.scenes().currentName()); return true; }
    const Time& t = world.time();
    if (path == "time.timeScale") { out = Value(t.timeScale); return true; }
    if (path == "time.fixedDeltaTime") { out = Value(t.fixedDeltaTime); return true; }
    if (path == "time.deltaTime") { out = Value(t.deltaTime); return true; }
    if (path == "time.unscaledDeltaTime") { out = Value(t.unscaledDeltaTime); return true; }
    if (path == "time.time") { out = Value(t.time); return true; }
    if (path == "time.realtime") { out = Value(t.realtime); return true; }
    if (path == "time.frameCount") { out = Value(t.frameCount); return true; }
    if (path == "audio.paused") { out = Value(world.audio().paused()); return true; }
    if (path == "app.quitRequested") { out = Value(world.quitRequested()); return true; }
    if (path == "input.acceleration") { out = Value(world.input().acceleration()); return true; }
    if (path == "input.mousePosition") { out = Value(world.input().mousePosition()); return true; }
    if (path == "screen.texts") {
        // What the screen shows in words; toasts the host was asked for are its calls, not these.
        std::vector<Value> texts;
        for (const DrawnText& t : drawnTexts(world, SIZE_MAX)) texts.push_back(Value(t.text));
        out = Value(std::move(texts));
        return true;
    }
    if (path.rfind("count:", 0) == 0) {
        std::string what = path.substr(6);
        bool byTag = what.rfind("tag=", 0) == 0, byName = what.rfind("name=", 0) == 0;
        if (!byTag && !byName) { known = false; return false; }
        // Skips `tag=` (4 characters) or `name=` (5), so `count:tag=Coin` looks for `Coin`. The
        // match is exact, and objects inactive in the hierarchy are not counted.
        std::string wanted = what.substr(byTag ? 4 : 5);
        int n = 0;
        world.forEachObject([&](Object& o) {
            if (o.activeInHierarchy() && (byTag ? o.tag() : o.name()) == wanted) ++n;
        });
        out = Value(n);
        return true;
    }
    known = false;
    return false;
}

// Lets a written text name an object or asset when the field holds one. If nothing of that name is
// found the text is passed on unchanged, and the field's `set` decides whether to take it.
Value resolveObjectText(World& world, const FieldType& type, const Value& v) {
    if ((type.kind == Value::Kind::Object || type.kind == Value::Kind::Component) && v.kind == Value::Kind::Text)
        if (Object* o = world.findPath(v.s)) return Value(o);
    if (type.kind == Value::Kind::Asset && v.kind == Value::Kind::Text)
        if (auto a = world.assets().get(type.asset, v.s)) return Value(a);
    return v;
}

}  // namespace

// Engine names win over objects, so `time.time` never reaches an object called `time`. After a
// failure `value` may hold the last thing reached, so check `ok` first.
PathResult readPath(World& world, const std::string& path) {
    PathResult r;
    bool known = false;
    if (engineValue(world, path, r.value, known)) { r.ok = true; return r; }
    // Caught here because `findRoot` would split at the colon and complain about an object called
    // `count`.
    if (known || path.rfind("count:", 0) == 0) { r.error = "cannot count " + path.substr(6); return r; }
    Root root = findRoot(world, path);
    if (!root.ok) { r.error = root.error; return r; }
    std::vector<Segment> chain = splitChain(root.chain);
    size_t first = 0;
    if (root.isStatic) {
        r.value = root.staticField->get(staticReceiver());
        // The nameless first segment is the index of the static field itself. `step` looks up a
        // name before it indexes, so this one is handled here and the walk starts at segment 1.
        if (!chain.empty() && chain[0].name.empty() && chain[0].index >= 0) {
            if (r.value.kind != Value::Kind::List || size_t(chain[0].index) >= r.value.list.size()) {
                r.error = path + ": index out of range";
                return r;
            }
            Value e = r.value.list[size_t(chain[0].index)];
            r.value = std::move(e);
            first = 1;
        }
    } else {
        r.value = root.value;
    }
    // `step` may advance `k` itself when it consumes two segments.
    for (size_t k = first; k < chain.size(); ++k)
        if (!step(world, r.value, chain, k, r.error)) return r;
    r.ok = true;
    return r;
}

// Of the engine's values only `store:` keys and the two time settings below are handled here;
// other paths go through `findRoot`.
bool writePath(World& world, const std::string& path, const Value& value, std::string& error) {
    if (path.rfind("store:", 0) == 0) {
        // The range test is written as a negation so that NaN, which fails every comparison, is
        // refused too. Past this point the cast is within range and only drops a fraction.
        if (!value.isNumber() || !(value.number() >= INT32_MIN && value.number() <= INT32_MAX)) {
            error = "stored values are 32-bit integers, not " + value.toString();
            return false;
        }
        world.store().SetInt(path.substr(6), std::int32_t(value.number()));
        return true;
    }
    if (path == "time.timeScale" || path == "time.fixedDeltaTime") {
        if (!value.isNumber()) { error = path + " is a number"; return false; }
        (path == "time.timeScale" ? world.time().timeScale : world.time().fixedDeltaTime) = float(value.number());
        return true;
    }
    Root root = findRoot(world, path);
    if (!root.ok) { error = root.error; return false; }
    std::vector<Segment> chain = splitChain(root.chain);
    // A bare static field has no owner to walk to, so it is set directly.
    if (root.isStatic && chain.empty()) {
        Value v = resolveObjectText(world, root.staticField->type, value);
        if (!root.staticField->set(staticReceiver(), v)) {
            error = path + " cannot take " + value.toString();
            return false;
        }
        return true;
    }
    if (chain.empty()) { error = path + " names an object, not a field"; return false; }
    // The last segment is what gets set; the ones before it lead to its owner. For
    // `Car:Body.speed` the walk ends at `Body` and `speed` is set on it.
    Segment last = chain.back();
    chain.pop_back();
    // Also catches `A::list[2]`, whose only segment is the index.
    if (last.index >= 0) { error = "setting list elements is not supported (" + path + ")"; return false; }
    Value target;
    if (root.isStatic) {
        target = root.staticField->get(staticReceiver());
    } else {
        target = root.value;
    }
    for (size_t k = 0; k < chain.size(); ++k)
        if (!step(world, target, chain, k, error)) return false;
    if (target.kind == Value::Kind::Component) {
        auto c = target.component.lock();
        if (!c) { error = path + ": nothing to set"; return false; }
        const FieldInfo* f = c->type().field(last.name);
        // Same precedence as reading: the component's own flag is used only if no registered field
        // is called `enabled`.
        if (!f && last.name == "enabled") {
            if (!value.isNumber()) { error = path + " is true or false, not " + value.toString(); return false; }
            c->setEnabled(value.number() != 0);
            return true;
        }
        if (!f) { error = c->type().name + " has no field \"" + last.name + "\""; return false; }
        if (!f->set(*c, resolveObjectText(world, f->type, value))) {
            error = path + " cannot take " + value.toString();
            return false;
        }
        return true;
    }
    if (target.kind == Value::Kind::Object) {
        auto o = target.object.lock();
        if (!o) { error = path + ": nothing to set"; return false; }
        return setObjectProperty(*o, last.name, value, error);
    }
    // Reached for `Car.position.x`, among others: the walk yields a copy of the vector, and
    // changing that would not move the object. Set `Car.position` as a whole instead.
    error = path + ": cannot set a field of " + target.toString();
    return false;
}

// The last dot separates the operation from its target, and the target can be any path `readPath`
// accepts. A component target gets the call alone; an object target gets it through `sendMessage`.
bool callPath(World& world, const std::string& path, const Value& arg, std::string& error) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) { error = "a call needs PATH.operation, got " + path; return false; }
    std::string op = path.substr(dot + 1);
    PathResult target = readPath(world, path.substr(0, dot));
    if (!target.ok) { error = target.error; return false; }
    auto convert = [&](const OpInfo* info) {
        // Text becomes an object only where the operation takes one and the name is found;
        // otherwise the argument goes through as given.
        if (info->arg == Value::Kind::Object && arg.kind == Value::Kind::Text)
            if (Object* o = world.findPath(arg.s)) return Value(o);
        return arg;
    };
    if (target.value.kind == Value::Kind::Component) {
        auto c = target.value.component.lock();
        // A component that is gone leaves `info` null, so the one test below covers both cases and
        // `*c` is valid after it.
        const OpInfo* info = c ? c->type().op(op) : nullptr;
        if (!info) { error = (c ? c->type().name : std::string("nothing")) + " has no operation \"" + op + "\""; return false; }
        callByName(*c, op, convert(info));
        return true;
    }
    if (target.value.kind == Value::Kind::Object) {
        auto o = target.value.object.lock();
        const OpInfo* info = nullptr;
        // The first component that has the operation decides how the argument is converted. As
        // with a component target, a missing object leaves `info` null and ends in the error.
        if (o)
            for (auto& c : o->components())
                if (!info) info = c->type().op(op);
        if (!info) { error = (o ? o->path() : std::string("nothing")) + " has no component with operation \"" + op + "\""; return false; }
        world.sendMessage(*o, op, convert(info));
        return true;
    }
    error = path.substr(0, dot) + " is " + target.value.toString() + ", not an object or component";
    return false;
}

// UI elements answer from their rectangle; anything else is projected through a camera. The point
// is not checked against the edges of the screen, so it may lie outside them.
bool screenPointOf(World& world, const std::string& objectPath, vec2& out, std::string& error) {
    Object* o = world.findPath(objectPath);
    if (!o) { error = "no object " + objectPath; return false; }
    if (auto* rt = o->getComponent<RectTransform>()) {
        vec4 r = rt->screenRect();
        // The rectangle is x, y, width, height: (10, 20, 100, 40) gives the point (60, 40).
        out = vec2(r.x + r.z / 2, r.y + r.w / 2);
        return true;
    }
    vec3 centre = o->transform().position();
    // An object's position need not be in the middle of its shape, so the centre of the collider's
    // bounds is preferred when there is one.
    if (auto* col = o->getComponent<Collider>()) {
        vec3 mn, mx;
        col->worldBounds(mn, mx);
        centre = (mn + mx) * 0.5f;
    }
    // Picks the enabled camera with the greatest depth whose mask includes the object's layer; on
    // a tie the first one found stays. Masking the layer with 31 keeps the shift within the 32
    // bits of the mask.
    Camera* best = nullptr;
    for (Camera* c : world.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && (c->cullingMask & (1u << unsigned(o->layer() & 31))) && (!best || c->depth > best->depth))
            best = c;
    if (!best) { error = "no enabled camera draws the layer of " + objectPath; return false; }
    vec3 p = best->worldToScreenPoint(centre);
    // A point behind the camera still projects to some x and y, so the depth has to be tested
    // before those are used.
    if (p.z <= 0) { error = objectPath + " is behind the camera"; return false; }
    out = vec2(p.x, p.y);
    return true;
}

// Arrays of two, three or four numbers become vectors; other arrays become lists, converted
// element by element. So [1, 2] is a Vec2, while [1, "a"], [] and five numbers are lists. Colours
// and rotations have no form of their own here and arrive as a Vec4.
Value jsonToValue(const nlohmann::json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return Value(j.get<bool>());
    // Must precede the general number test, which integers also pass and which would turn them
    // into doubles.
    if (j.is_number_integer()) return Value(std::int64_t(j.get<long long>()));
    if (j.is_number()) return Value(j.get<double>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        bool numbers = !j.empty();
        for (auto& e : j) numbers = numbers && e.is_number();
        if (numbers && j.size() == 2) return Value(vec2(j[0].get<float>(), j[1].get<float>()));
        if (numbers && j.size() == 3) return Value(vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
        if (numbers && j.size() == 4)
            return Value(vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()));
        std::vector<Value> list;
        for (auto& e : j) list.push_back(jsonToValue(e));
        return Value(std::move(list));
    }
    // A JSON object has no matching kind, so it is kept as its JSON text.
    return Value(j.dump());
}

// Not an exact inverse of `jsonToValue`: a colour comes back as a Vec4, a list of two numbers as a
// Vec2, and a reference to an object or asset as plain text.
nlohmann::json valueToJson(const Value& v) {
    // JSON has no NaN or infinity, so these become null, one coordinate at a time inside a vector.
    auto num = [](double d) { return std::isfinite(d) ? nlohmann::json(d) : nlohmann::json(nullptr); };
    switch (v.kind) {
    case Value::Kind::None: return nullptr;
    case Value::Kind::Bool: return v.b;
    case Value::Kind::Int: return v.i;
    case Value::Kind::Float: return num(v.f);
    case Value::Kind::Text: return v.s;
    case Value::Kind::Vec2: return {num(v.v.x), num(v.v.y)};
    case Value::Kind::Vec3: return {num(v.v.x), num(v.v.y), num(v.v.z)};
    case Value::Kind::Vec4: return {num(v.v.x), num(v.v.y), num(v.v.z), num(v.v.w)};
    case Value::Kind::Quat: return {num(v.q.x), num(v.q.y), num(v.q.z), num(v.q.w)};
    case Value::Kind::Color: return {num(v.c.r), num(v.c.g), num(v.c.b), num(v.c.a)};
    case Value::Kind::List: {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v.list) a.push_back(valueToJson(e));
        return a;
    }
    case Value::Kind::Object:
    case Value::Kind::Component:
    case Value::Kind::Template:
    case Value::Kind::Asset: {
        // References are written as their description, with an empty one as null instead of the
        // word "none".
        std::string s = v.toString();
        return s == "none" ? nlohmann::json(nullptr) : nlohmann::json(s);
    }
    }
    return nullptr;
}

}  // namespace ls
