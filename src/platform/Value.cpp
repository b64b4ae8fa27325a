/*
 * Makes reference values from live objects and components, and turns a value of any kind into
 * text. The kind picks which field is read. Objects and components are held by weak handles, so
 * text made after the target is gone reads "none" and never touches freed memory.
 */
#include "platform/Value.h"

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <cstdio>

namespace ls {

Value::Value(Object* o) : kind(Kind::Object) {
    // A null pointer still gives a value of kind Object with an empty handle: isNone() is false,
    // yet it prints as "none".
    if (o) object = o->weak_from_this();
}

Value::Value(Component* comp) : kind(Kind::Component) {
    if (comp) {
        component = comp->weak_from_this();
        // The owner is recorded too, so code that reads the object handle of a component value
        // finds the object it sits on.
        object = comp->object().weak_from_this();
    }
}

namespace {
std::string num(double d) {
    char buf[64];
    // Nine significant digits tell any two floats apart, at the price of showing their rounding:
    // 0.5 prints as 0.5, but 0.1f widened to double prints as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", d);
    return buf;
}
}  // namespace

std::string Value::toString() const {
    switch (kind) {
    case Kind::None: return "none";
    case Kind::Bool: return b ? "true" : "false";
    case Kind::Int: return std::to_string(i);
    case Kind::Float: return num(f);
    case Kind::Text: return s;
    case Kind::Vec2: return "[" + num(v.x) + ", " + num(v.y) + "]";
    case Kind::Vec3: return "[" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + "]";
    case Kind::Vec4: return "[" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + ", " + num(v.w) + "]";
    case Kind::Quat: return "[" + num(q.x) + ", " + num(q.y) + ", " + num(q.z) + ", " + num(q.w) + "]";
    case Kind::Color: return "[" + num(c.r) + ", " + num(c.g) + ", " + num(c.b) + ", " + num(c.a) + "]";
    case Kind::Object: {
        auto o = object.lock();
        return o ? o->path() : "none";
    }
    case Kind::Component: {
        auto c = component.lock();
        return c ? c->object().path() + ":" + c->type().name : "none";
    }
    case Kind::Template: return tmpl.valid() ? tmpl.name : "none";
    case Kind::Asset: return asset ? asset->name : "none";
    case Kind::List: {
        std::string out = "[";
        // Nested lists recurse, and the separator goes before every item but the first: the
        // integers 1 and 2 give "[1, 2]", an empty list "[]".
        for (size_t k = 0; k < list.size(); ++k) out += (k ? ", " : "") + list[k].toString();
        return out + "]";
    }
    }
    return "?";
}

const char* kindName(Value::Kind k) {
    switch (k) {
    case Value::Kind::None: return "nothing";
    case Value::Kind::Bool: return "a flag";
    case Value::Kind::Int: return "an integer";
    case Value::Kind::Float: return "a number";
    case Value::Kind::Text: return "a text";
    case Value::Kind::Vec2: return "a 2-vector";
    case Value::Kind::Vec3: return "a 3-vector";
    case Value::Kind::Vec4: return "a 4-vector";
    case Value::Kind::Quat: return "a rotation";
    case Value::Kind::Color: return "a colour";
    case Value::Kind::Object: return "an object reference";
    case Value::Kind::Component: return "a component reference";
    case Value::Kind::Template: return "a template";
    case Value::Kind::Asset: return "an asset";
    case Value::Kind::List: return "a list";
    }
    return "?";
}

}  // namespace ls
