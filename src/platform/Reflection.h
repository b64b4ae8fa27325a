// The registration table of every component class: its fields (read by scene files, scenario
// scripts and --dump) and its operations callable by name (messages, scheduled calls, tween
// callbacks, button bindings). A class registers once with LS_COMPONENT / LS_REGISTER_COMPONENT.
#pragma once

#include <climits>
#include <limits>

#include "platform/Assets.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Value.h"

#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ls {

class Component;
struct TypeInfo;

/// Names of an enum's values, for scene files (`"currentState": "playerLive"`).
using EnumNames = std::vector<std::pair<std::string, int>>;
template <class E>
struct EnumTraits {
    static const EnumNames* names() { return nullptr; }
};
/// Declares the names of an enum's values; use at namespace scope after the enum.
#define LS_ENUM(E, ...)                                                   \
    template <>                                                           \
    struct ls::EnumTraits<E> {                                            \
        static const ls::EnumNames* names() {                             \
            static const ls::EnumNames n{__VA_ARGS__};                    \
            return &n;                                                    \
        }                                                                 \
    }

/// What a field holds, as far as loaders and scripts need to know.
struct FieldType {
    Value::Kind kind = Value::Kind::None;
    bool list = false;                      // a std::vector of `kind`
    const TypeInfo* component = nullptr;    // Kind::Component: the referenced class
    std::string asset;                      // Kind::Asset: "texture", "sprite", "clip", "font", "material", "mesh"
    const EnumNames* enumNames = nullptr;   // Kind::Int that is an enum
    bool transform = false;                 // Kind::Object that names a transform
    double min = 0, max = 0;                // Kind::Int / Float: the C++ type's range (none when equal)
    static FieldType of(Value::Kind k) { FieldType t; t.kind = k; return t; }
    /// Whether a number fits the field's type (always true for fields without a range).
    bool fits(double x) const { return min == max || (x >= min && x <= max); }
};

/// Whether `x` converts to the integer type T without overflow (NaN never does).
template <class T>
bool fitsInteger(double x) {
    // max() + 1 is a power of two, exact as a double even where max() itself is not.
    return x >= double(std::numeric_limits<T>::lowest()) && x < double(std::numeric_limits<T>::max()) + 1.0;
}

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<Value(const Component&)> get;
    /// Converts and stores; false when the value cannot be converted (nothing is changed then).
    std::function<bool(Component&, const Value&)> set;
};

struct OpInfo {
    std::string name;
    Value::Kind arg = Value::Kind::None;  // None: no argument
    std::function<void(Component&, const Value&)> call;
};

/// A static field in the table of every class's statics, with the value it had when its class
/// registered: the value of a fresh process, since classes register before main() runs.
struct StaticField {
    std::string name;  // "Class::field"
    FieldInfo field;
    Value initial;
};

/// A process-wide value that is not a field (a static event's handler list), reset by a call.
struct StaticReset {
    std::string name;  // "Class::event"
    std::function<void()> reset;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::shared_ptr<Component>()> create;  // empty for abstract classes
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(const std::string& n) const;  // own, then base classes'
    const OpInfo* op(const std::string& n) const;
    bool isA(const TypeInfo& other) const;
};

/// All static fields by "Class::field" (from every class's staticField registrations).
const FieldInfo* findStaticField(const std::string& qualified);
std::vector<StaticField>& staticFieldTable();
std::vector<StaticReset>& staticResetTable();

class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(const TypeInfo& t);
    const TypeInfo* find(const std::string& name) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::map<std::string, const TypeInfo*> types_;
};

// ---------------------------------------------------------------------------------------------
// Field conversions.

template <class T, class = void>
struct FieldTraits;  // undefined: a field of an unsupported type fails to compile

template <>
struct FieldTraits<bool> {
    static FieldType type() { return FieldType::of(Value::Kind::Bool); }
    static Value to(bool x) { return Value(x); }
    static bool from(bool& x, const Value& v) { if (!v.isNumber()) return false; x = v.number() != 0; return true; }
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static FieldType type() {
        FieldType t = FieldType::of(Value::Kind::Int);
        t.min = double(std::numeric_limits<T>::lowest());
        t.max = double(std::numeric_limits<T>::max());
        return t;
    }
    static Value to(T x) { return Value(std::int64_t(x)); }
    static bool from(T& x, const Value& v) {
        if (!v.isNumber()) return false;
        if (v.kind == Value::Kind::Int) {
            if (!std::in_range<T>(v.i)) return false;
            x = T(v.i);
            return true;
        }
        if (!fitsInteger<T>(v.number())) return false;
        x = T(v.number());
        return true;
    }
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static FieldType type() {
        FieldType t = FieldType::of(Value::Kind::Int);
        t.enumNames = EnumTraits<T>::names();
        t.min = double(std::numeric_limits<int>::lowest());
        t.max = double(std::numeric_limits<int>::max());
        return t;
    }
    static Value to(T x) { return Value(std::int64_t(x)); }
    static bool from(T& x, const Value& v);
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static FieldType type() {
        FieldType t = FieldType::of(Value::Kind::Float);
        t.min = double(std::numeric_limits<T>::lowest());
        t.max = double(std::numeric_limits<T>::max());
        return t;
    }
    static Value to(T x) { return Value(double(x)); }
    static bool from(T& x, const Value& v) { if (!v.isNumber()) return false; x = T(v.number()); return true; }
};
/// A field that takes any value as written (Kind::None): button arguments and the like.
template <>
struct FieldTraits<Value> {
    static FieldType type() { return FieldType::of(Value::Kind::None); }
    static Value to(const Value& x) { return x; }
    static bool from(Value& x, const Value& v) { x = v; return true; }
};
template <>
struct FieldTraits<std::string> {
    static FieldType type() { return FieldType::of(Value::Kind::Text); }
    static Value to(const std::string& x) { return Value(x); }
    static bool from(std::string& x, const Value& v);
};
template <>
struct FieldTraits<vec2> {
    static FieldType type() { return FieldType::of(Value::Kind::Vec2); }
    static Value to(vec2 x) { return Value(x); }
    static bool from(vec2& x, const Value& v);
};
template <>
struct FieldTraits<vec3> {
    static FieldType type() { return FieldType::of(Value::Kind::Vec3); }
    static Value to(vec3 x) { return Value(x); }
    static bool from(vec3& x, const Value& v);
};
template <>
struct FieldTraits<vec4> {
    static FieldType type() { return FieldType::of(Value::Kind::Vec4); }
    static Value to(vec4 x) { return Value(x); }
    static bool from(vec4& x, const Value& v);
};
/// Rotations are written in scene files as Euler degrees [x, y, z] (or a quaternion [x, y, z, w]).
template <>
struct FieldTraits<quat> {
    static FieldType type() { return FieldType::of(Value::Kind::Quat); }
    static Value to(quat x) { return Value(x); }
    static bool from(quat& x, const Value& v);
};
template <>
struct FieldTraits<Color> {
    static FieldType type() { return FieldType::of(Value::Kind::Color); }
    static Value to(Color x) { return Value(x); }
    static bool from(Color& x, const Value& v);
};
template <>
struct FieldTraits<Template> {
    static FieldType type() { return FieldType::of(Value::Kind::Template); }
    static Value to(const Template& x) { return Value(x); }
    static bool from(Template& x, const Value& v);
};
template <>
struct FieldTraits<Ref<Object>> {
    static FieldType type() { return FieldType::of(Value::Kind::Object); }
    static Value to(const Ref<Object>& x);
    static bool from(Ref<Object>& x, const Value& v);
};
template <>
struct FieldTraits<Ref<Transform>> {
    static FieldType type() { FieldType t = FieldType::of(Value::Kind::Object); t.transform = true; return t; }
    static Value to(const Ref<Transform>& x);
    static bool from(Ref<Transform>& x, const Value& v);
};
/// A reference to a component: a path to an object in the file, the component found on it by class.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static FieldType type() { FieldType t = FieldType::of(Value::Kind::Component); t.component = &C::staticType(); return t; }
    static Value to(const Ref<C>& x) { return Value(static_cast<Component*>(x.get())); }
    static bool from(Ref<C>& x, const Value& v);
};
/// Asset handles: classes derived from Asset that name their kind with `static const char* assetKind()`.
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static FieldType type() { FieldType t = FieldType::of(Value::Kind::Asset); t.asset = A::assetKind(); return t; }
    static Value to(const std::shared_ptr<A>& x) { return Value(std::static_pointer_cast<Asset>(x)); }
    static bool from(std::shared_ptr<A>& x, const Value& v);
};
template <class T>
struct FieldTraits<std::vector<T>> {
    static FieldType type() { FieldType t = FieldTraits<T>::type(); t.list = true; return t; }
    static Value to(const std::vector<T>& xs) {
        std::vector<Value> out;
        out.reserve(xs.size());
        for (const auto& x : xs) out.push_back(FieldTraits<T>::to(x));
        return Value(std::move(out));
    }
    static bool from(std::vector<T>& xs, const Value& v) {
        if (v.kind != Value::Kind::List) return false;
        std::vector<T> out(v.list.size());
        for (size_t k = 0; k < out.size(); ++k)
            if (!FieldTraits<T>::from(out[k], v.list[k])) return false;
        xs = std::move(out);
        return true;
    }
};
template <class T, size_t N>
struct FieldTraits<std::array<T, N>>;  // use std::vector for arrays

// Conversions to operation arguments.
template <class A>
struct ArgTraits {
    using Plain = std::remove_cv_t<std::remove_reference_t<A>>;
    static Value::Kind kind() { return FieldTraits<Plain>::type().kind; }
    static Plain from(const Value& v) { Plain p{}; FieldTraits<Plain>::from(p, v); return p; }
};
template <>
struct ArgTraits<Object*> {
    static Value::Kind kind() { return Value::Kind::Object; }
    static Object* from(const Value& v) { return v.object.lock().get(); }
};

/// Builds a class's table; handed to the class's static `reflect` function.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}

    template <class F>
    TypeBuilder& field(const char* name, F C::*member) {
        FieldInfo f;
        f.name = name;
        f.type = FieldTraits<F>::type();
        f.get = [member](const Component& c) { return FieldTraits<F>::to(static_cast<const C&>(c).*member); };
        f.set = [member](Component& c, const Value& v) { return FieldTraits<F>::from(static_cast<C&>(c).*member, v); };
        t_.fields.push_back(std::move(f));
        return *this;
    }
    /// A static field, reachable by scripts as `Class::name` (also listed in the instance table).
    /// Its present value is kept as the one resetStatics() restores, so define the static with
    /// its initial value (constant-initialised) before the class registers.
    template <class F>
    TypeBuilder& staticField(const char* name, F* member) {
        FieldInfo f;
        f.name = name;
        f.type = FieldTraits<F>::type();
        f.get = [member](const Component&) { return FieldTraits<F>::to(*member); };
        f.set = [member](Component&, const Value& v) { return FieldTraits<F>::from(*member, v); };
        t_.fields.push_back(f);
        staticFieldTable().push_back({t_.name + "::" + name, std::move(f), FieldTraits<F>::to(*member)});
        return *this;
    }
    /// A static event: resetStatics() drops its handlers.
    template <class... A>
    TypeBuilder& staticEvent(const char* name, Event<A...>* event) {
        staticResetTable().push_back({t_.name + "::" + name, [event] { event->clear(); }});
        return *this;
    }
    TypeBuilder& op(const char* name, void (C::*fn)()) {
        t_.ops.push_back({name, Value::Kind::None, [fn](Component& c, const Value&) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& op(const char* name, void (C::*fn)(A)) {
        t_.ops.push_back({name, ArgTraits<A>::kind(),
                          [fn](Component& c, const Value& v) { (static_cast<C&>(c).*fn)(ArgTraits<A>::from(v)); }});
        return *this;
    }

private:
    TypeInfo& t_;
};

/// Puts every registered static field back to its value at process start and clears every
/// registered static event, so one run (one test) leaves nothing behind for the next.
void resetStatics();

/// The component of class `t` on the object a value names (component values: that component).
Component* findComponentOn(const Value& v, const TypeInfo& t);

template <class T>
bool FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>>::from(T& x, const Value& v) {
    if (v.isNumber()) {
        if (!fitsInteger<int>(v.number())) return false;
        x = T(int(v.number()));
        return true;
    }
    if (v.kind == Value::Kind::Text)
        if (const EnumNames* names = EnumTraits<T>::names())
            for (auto& [n, value] : *names)
                if (n == v.s) { x = T(value); return true; }
    return false;
}

template <class C>
bool FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>::from(Ref<C>& x, const Value& v) {
    if (v.kind == Value::Kind::None) { x.reset(); return true; }
    if (v.kind != Value::Kind::Object && v.kind != Value::Kind::Component) return false;
    Component* c = findComponentOn(v, C::staticType());
    x = c ? Ref<C>(static_cast<C*>(c)) : Ref<C>();
    return c != nullptr || (v.object.expired() && v.component.expired());
}

template <class A>
bool FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>>::from(std::shared_ptr<A>& x, const Value& v) {
    if (v.kind == Value::Kind::None) { x.reset(); return true; }
    if (v.kind != Value::Kind::Asset) return false;
    auto a = std::dynamic_pointer_cast<A>(v.asset);
    if (v.asset && !a) return false;
    x = std::move(a);
    return true;
}

/// Calls the operation `name` of one component with an argument; false if it has no such operation.
bool callByName(Component& c, const std::string& name, const Value& arg = {});

namespace detail {
template <class C, class Base>
const TypeInfo& buildType(const char* name, bool abstract) {
    static TypeInfo t = [&] {
        TypeInfo info;
        info.name = name;
        if constexpr (!std::is_same_v<Base, void>) {
            info.base = &Base::staticType();
        }
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            if (!abstract) info.create = [] { return std::static_pointer_cast<Component>(std::make_shared<C>()); };
        return info;
    }();
    // A plain flag, not a guarded static: a class whose table names its own class (a static
    // `Ref<C> Static`) reaches this again while reflect runs, and must get the table back.
    static bool filled = false;
    if (!filled) {
        filled = true;
        TypeBuilder<C> b(t);
        C::reflect(b);
        TypeRegistry::instance().add(t);
    }
    return t;
}
}  // namespace detail

}  // namespace ls

/// In a component class body: declares its registration table.
#define LS_COMPONENT(C)                                          \
public:                                                          \
    static const ::ls::TypeInfo& staticType();                   \
    const ::ls::TypeInfo& type() const override { return staticType(); } \
    static void reflect(::ls::TypeBuilder<C>& t);                \
                                                                 \
private:

/// In the class's .cpp file: defines the table (Base is the registered parent class).
#define LS_REGISTER_COMPONENT(C, Base)                                                   \
    const ::ls::TypeInfo& C::staticType() { return ::ls::detail::buildType<C, Base>(#C, false); } \
    namespace { [[maybe_unused]] const ::ls::TypeInfo& ls_registered_##C = C::staticType(); }

/// Same, under a registered name that is not a C++ identifier ("WavingAnimation Script").
#define LS_REGISTER_COMPONENT_AS(C, Base, Name)                                          \
    const ::ls::TypeInfo& C::staticType() { return ::ls::detail::buildType<C, Base>(Name, false); } \
    namespace { [[maybe_unused]] const ::ls::TypeInfo& ls_registered_##C = C::staticType(); }

/// Same for a class that scene files cannot create on its own (an abstract base).
#define LS_REGISTER_ABSTRACT(C, Base)                                                    \
    const ::ls::TypeInfo& C::staticType() { return ::ls::detail::buildType<C, Base>(#C, true); } \
    namespace { [[maybe_unused]] const ::ls::TypeInfo& ls_registered_##C = C::staticType(); }
