// A loosely typed value: what calls by name carry as their argument, what scene files and scenario
// scripts set into fields, and what --dump prints. Fields convert to and from it through FieldTraits.
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class Object;
class Component;
class Asset;
struct PrefabDesc;

/// A scene-object template: a prefab's description or a live object to copy.
struct Template {
    std::shared_ptr<const PrefabDesc> prefab;
    std::weak_ptr<Object> object;
    std::string name;  // prefab path or object name, for messages
    bool valid() const { return prefab != nullptr || !object.expired(); }
    friend bool operator==(const Template& a, const Template& b) {
        return a.prefab == b.prefab && a.object.lock() == b.object.lock();
    }
};

struct Value {
    enum class Kind : std::uint8_t {
        None, Bool, Int, Float, Text, Vec2, Vec3, Vec4, Quat, Color, Object, Component, Template, Asset, List
    };

    Kind kind = Kind::None;
    bool b = false;
    std::int64_t i = 0;
    double f = 0;
    std::string s;
    vec4 v{0};  // Vec2/Vec3/Vec4 (unused components 0)
    quat q{1, 0, 0, 0};
    Color c;
    std::weak_ptr<Object> object;
    std::weak_ptr<Component> component;
    Template tmpl;
    std::shared_ptr<Asset> asset;
    std::vector<Value> list;

    Value() = default;
    Value(bool x) : kind(Kind::Bool), b(x) {}
    Value(int x) : kind(Kind::Int), i(x) {}
    Value(std::int64_t x) : kind(Kind::Int), i(x) {}
    Value(float x) : kind(Kind::Float), f(x) {}
    Value(double x) : kind(Kind::Float), f(x) {}
    Value(const char* x) : kind(Kind::Text), s(x) {}
    Value(std::string x) : kind(Kind::Text), s(std::move(x)) {}
    Value(vec2 x) : kind(Kind::Vec2), v(x, 0, 0) {}
    Value(vec3 x) : kind(Kind::Vec3), v(x, 0) {}
    Value(vec4 x) : kind(Kind::Vec4), v(x) {}
    Value(quat x) : kind(Kind::Quat), q(x) {}
    Value(Color x) : kind(Kind::Color), c(x) {}
    Value(Object* o);
    Value(Component* comp);
    Value(Template t) : kind(Kind::Template), tmpl(std::move(t)) {}
    Value(std::shared_ptr<Asset> a) : kind(Kind::Asset), asset(std::move(a)) {}
    Value(std::vector<Value> l) : kind(Kind::List), list(std::move(l)) {}

    bool isNone() const { return kind == Kind::None; }
    bool isNumber() const { return kind == Kind::Int || kind == Kind::Float || kind == Kind::Bool; }
    double number() const { return kind == Kind::Int ? double(i) : kind == Kind::Bool ? (b ? 1.0 : 0.0) : f; }
    /// A readable rendering: numbers, texts, [x, y, z], object names; used by logs and scenario checks.
    std::string toString() const;
};

const char* kindName(Value::Kind k);

}  // namespace ls
