/*
 * Looks up registered classes, fields and operations by name, and turns loosely typed values into
 * the C++ type a field needs. Classes fill the tables while they register, and later lookups hand
 * out pointers into those tables. Setters built by the type builder end in the `from` conversions
 * here, which leave the target untouched when they return false. Object, component and transform
 * handles are weak, so each use locks them first and copes with an empty result.
 */
#include "platform/Reflection.h"

#include "platform/Component.h"
#include "platform/Object.h"

namespace ls {

// Walks from the class towards its root, so a field in a derived class hides a base field of the
// same name. The pointer aims into `fields` and would dangle if that vector grew.
const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

// Compares addresses, not names: this relies on each class having a single table, the static
// inside buildType.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Built on first use, because classes register from static initialisers in other .cpp files, whose
// order across files is not fixed.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

// Keeps only the address, so the table must outlive the registry's use of it; a second class under
// the same name replaces the first.
void TypeRegistry::add(const TypeInfo& t) { types_[t.name] = &t; }

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : types_) out.push_back(t);
    return out;
}

std::vector<StaticField>& staticFieldTable() {
    static std::vector<StaticField> table;
    return table;
}

std::vector<StaticReset>& staticResetTable() {
    static std::vector<StaticReset> table;
    return table;
}

const FieldInfo* findStaticField(const std::string& qualified) {
    for (auto& s : staticFieldTable())
        if (s.name == qualified) return &s.field;
    return nullptr;
}

// Fields are restored before the reset calls run.
void resetStatics() {
    static Component receiver;  // static fields ignore the component they are handed
    for (auto& s : staticFieldTable()) s.field.set(receiver, s.initial);
    for (auto& r : staticResetTable()) r.reset();
}

// A live component of another class is not the end of the search: the value's object is then asked
// for a matching one.
Component* findComponentOn(const Value& v, const TypeInfo& t) {
    if (auto c = v.component.lock())
        if (c->type().isA(t)) return c.get();
    auto o = v.object.lock();
    return o ? o->getComponent(t) : nullptr;
}

// True means the operation ran, not that the argument converted: ArgTraits passes a default value
// when conversion fails.
bool callByName(Component& c, const std::string& name, const Value& arg) {
    const OpInfo* op = c.type().op(name);
    if (!op) return false;
    op->call(c, arg);
    return true;
}

// --- conversions ---------------------------------------------------------------------------------

bool FieldTraits<std::string>::from(std::string& x, const Value& v) {
    if (v.kind == Value::Kind::Text) { x = v.s; return true; }
    if (v.kind == Value::Kind::None) { x.clear(); return true; }
    if (v.isNumber()) { x = v.toString(); return true; }
    return false;
}

namespace {
// These kinds share the four-component `v.v`, so a narrower target takes the leading ones: (1, 2,
// 3, 4) read as a vec3 gives (1, 2, 3).
bool vectorLike(const Value& v) {
    return v.kind == Value::Kind::Vec2 || v.kind == Value::Kind::Vec3 || v.kind == Value::Kind::Vec4;
}
}  // namespace

bool FieldTraits<vec2>::from(vec2& x, const Value& v) {
    if (!vectorLike(v)) return false;
    x = vec2(v.v);
    return true;
}
bool FieldTraits<vec3>::from(vec3& x, const Value& v) {
    if (!vectorLike(v)) return false;
    x = vec3(v.v);
    return true;
}
bool FieldTraits<vec4>::from(vec4& x, const Value& v) {
    if (vectorLike(v)) { x = v.v; return true; }
    if (v.kind == Value::Kind::Color) { x = vec4(v.c.r, v.c.g, v.c.b, v.c.a); return true; }
    return false;
}
bool FieldTraits<quat>::from(quat& x, const Value& v) {
    if (v.kind == Value::Kind::Quat) { x = v.q; return true; }
    if (v.kind == Value::Kind::Vec3 || v.kind == Value::Kind::Vec2) { x = eulerToQuat(vec3(v.v)); return true; }
    // The value is ordered x, y, z, w but the constructor takes w first: (0, 0, 0, 1) becomes the
    // identity rotation.
    if (v.kind == Value::Kind::Vec4) { x = glm::normalize(quat(v.v.w, v.v.x, v.v.y, v.v.z)); return true; }
    return false;
}
bool FieldTraits<Color>::from(Color& x, const Value& v) {
    if (v.kind == Value::Kind::Color) { x = v.c; return true; }
    // Three components mean an opaque colour, alpha 1.
    if (v.kind == Value::Kind::Vec3) { x = {v.v.x, v.v.y, v.v.z, 1}; return true; }
    if (v.kind == Value::Kind::Vec4) { x = {v.v.x, v.v.y, v.v.z, v.v.w}; return true; }
    return false;
}
bool FieldTraits<Template>::from(Template& x, const Value& v) {
    if (v.kind == Value::Kind::Template) { x = v.tmpl; return true; }
    if (v.kind == Value::Kind::None) { x = {}; return true; }
    if (v.kind == Value::Kind::Object) {
        // Cleared first so nothing of the previous template survives; an expired object leaves the
        // name empty.
        x = {};
        x.object = v.object;
        if (auto o = v.object.lock()) x.name = o->name();
        return true;
    }
    return false;
}
Value FieldTraits<Ref<Object>>::to(const Ref<Object>& x) { return Value(x.get()); }
bool FieldTraits<Ref<Object>>::from(Ref<Object>& x, const Value& v) {
    if (v.kind == Value::Kind::None) { x.reset(); return true; }
    if (v.kind != Value::Kind::Object && v.kind != Value::Kind::Component) return false;
    // An expired object gives an empty handle and still counts as converted.
    x = Ref<Object>(v.object.lock());
    return true;
}
Value FieldTraits<Ref<Transform>>::to(const Ref<Transform>& x) { return Value(x.object()); }
bool FieldTraits<Ref<Transform>>::from(Ref<Transform>& x, const Value& v) {
    if (v.kind == Value::Kind::None) { x.reset(); return true; }
    if (v.kind != Value::Kind::Object && v.kind != Value::Kind::Component) return false;
    x = Ref<Transform>(v.object.lock().get());
    return true;
}

// --- Ref<Transform> ------------------------------------------------------------------------------

Ref<Transform>::Ref(Transform* t) {
    // Unlike shared_from_this, weak_from_this does not throw for an object no shared_ptr owns yet;
    // the handle just stays empty.
    if (t) obj_ = t->object().weak_from_this();
}
Ref<Transform>::Ref(Object* o) {
    if (o) obj_ = o->weak_from_this();
}
Ref<Transform>::Ref(const Ref<Object>& o) : obj_(o.weak()) {}
// The transform is a member of its object, so the pointer is good only while something else keeps
// that object alive.
Transform* Ref<Transform>::get() const {
    auto o = obj_.lock();
    return o ? &o->transform() : nullptr;
}

}  // namespace ls
