/*
 * Turns parsed scene-file values into typed Values for the plain field kinds, and words the
 * messages about values that do not fit. isPlain() tells which kinds convert() takes; convert()
 * switches on the field's kind and leaves the element work for vectors and colours to numbers()
 * and hexColor(). It writes `out` only when it returns Ok, so after a failure `out` still holds
 * what it held before. expectation() and rangeText() describe what would have been accepted, and
 * no state is kept between calls.
 */
#include "platform/scene/SceneValue.h"

#include <cmath>
#include <cstdio>

namespace ls::scenevalue {

using scenejson::Node;

namespace {

// Reads an array of minN to maxN numbers. False means a wrong shape, while a number too large only
// sets outOfRange and reading goes on, so a wrong element found later still wins: [1e39, "a", 0]
// is a wrong type, [1e39, 0, 0] is out of range.
bool numbers(const Node& j, size_t minN, size_t maxN, float* out, bool& outOfRange) {
    if (!j.isArray() || j.size() < minN || j.size() > maxN) return false;
    for (size_t k = 0; k < j.size(); ++k) {
        if (!j.item(k).isNumber()) return false;
        double x = j.item(k).number();
        // Vector members are floats whatever the field: a bigger number would not survive.
        if (!(std::abs(x) <= double(std::numeric_limits<float>::max()))) outOfRange = true;
        // Casting a double beyond float's range is undefined in C++, so zeros are stored once the
        // flag is set; convert() then drops the whole vector.
        out[k] = outOfRange ? 0.0f : float(x);
    }
    return true;
}

// Accepts #rrggbb and #rrggbbaa in either letter case and leaves c alone on failure. "#ff8000"
// gives 1, 128/255 (about 0.502) and 0, and alpha keeps its initial 1.
bool hexColor(std::string_view s, Color& c) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    // Digit pairs start at 1, 3, 5 and 7, so seven characters give three passes and nine give
    // four.
    for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
        int v = 0;
        for (int d = 0; d < 2; ++d) {
            char h = s[1 + k * 2 + d];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= h - '0';
            else if (h >= 'a' && h <= 'f') v |= h - 'a' + 10;
            else if (h >= 'A' && h <= 'F') v |= h - 'A' + 10;
            else return false;
        }
        ch[k] = float(v) / 255.0f;
    }
    c = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// Any JSON scalar or array as a Value (fields that take whatever is written).
bool anyValue(const Node& j, Value& out) {
    switch (j.type) {
    case Node::Type::Null: out = Value(); return true;
    case Node::Type::Bool: out = Value(j.b); return true;
    case Node::Type::Int: out = Value(j.i); return true;
    case Node::Type::Float: out = Value(j.f); return true;
    case Node::Type::String: out = Value(std::string(j.s)); return true;
    case Node::Type::Array: {
        // Elements are gathered in a separate list, so an object at any depth refuses the whole
        // array without touching `out`.
        std::vector<Value> list(j.size());
        for (size_t k = 0; k < list.size(); ++k)
            if (!anyValue(j.item(k), list[k])) return false;
        out = Value(std::move(list));
        return true;
    }
    case Node::Type::Object: return false;
    }
    return false;
}

// Seventeen significant digits tell any two doubles apart, and the longest results, such as
// -1.7976931348623157e+308, fit the buffer.
std::string number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

}  // namespace

std::string expectation(const FieldType& t) {
    switch (t.kind) {
    case Value::Kind::None: return "a value (a flag, number, text or a list of them)";
    case Value::Kind::Bool: return "true or false";
    case Value::Kind::Int:
        // With the names None, ColorTint and SpriteSwap this gives "one of None, ColorTint,
        // SpriteSwap or a number"; an empty name list is described as a plain integer.
        if (t.enumNames && !t.enumNames->empty()) {
            std::string names;
            for (size_t k = 0; k < t.enumNames->size(); ++k)
                names += (k ? ", " : "") + (*t.enumNames)[k].first;
            return "one of " + names + " or a number";
        }
        return "an integer";
    case Value::Kind::Float: return "a number";
    case Value::Kind::Text: return "a text";
    case Value::Kind::Vec2: return "a 2-vector [x, y]";
    case Value::Kind::Vec3: return "a 3-vector [x, y, z]";
    case Value::Kind::Vec4: return "a 4-vector [x, y, z, w]";
    case Value::Kind::Quat: return "a rotation [x, y, z] in degrees";
    case Value::Kind::Color: return "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"";
    case Value::Kind::Object:
        return t.transform ? "a path to an object's transform (or null)" : "a path to an object (or null)";
    case Value::Kind::Component:
        return "a path to an object with a " + (t.component ? t.component->name : std::string("component")) +
               " (or null)";
    case Value::Kind::Template: return "a prefab file \"….json\" or an object path (or null)";
    case Value::Kind::Asset: return "the name of a " + t.asset + " asset (or null)";
    case Value::Kind::List: return "a list";
    }
    return "a value";
}

std::string rangeText(const FieldType& t) {
    // Vectors and colours have no range of their own: numbers() limits their elements to what a
    // float holds.
    if (t.kind != Value::Kind::Int && t.kind != Value::Kind::Float)
        return "numbers from " + number(-double(std::numeric_limits<float>::max())) + " to " +
               number(double(std::numeric_limits<float>::max()));
    if (t.kind == Value::Kind::Float) return "a number from " + number(t.min) + " to " + number(t.max);
    return (t.enumNames ? "a number from " : "an integer from ") + number(t.min) + " to " + number(t.max);
}

// Must name the same kinds as the cases of convert(): one added only here would reach its default
// and be reported as a wrong type.
bool isPlain(const FieldType& t) {
    switch (t.kind) {
    case Value::Kind::None:
    case Value::Kind::Bool:
    case Value::Kind::Int:
    case Value::Kind::Float:
    case Value::Kind::Text:
    case Value::Kind::Vec2:
    case Value::Kind::Vec3:
    case Value::Kind::Vec4:
    case Value::Kind::Quat:
    case Value::Kind::Color: return true;
    default: return false;
    }
}

Conversion convert(const Node& j, const FieldType& t, Value& out) {
    float n[4] = {0, 0, 0, 0};
    bool outOfRange = false;
    // Fills n for the vector, rotation and colour cases and maps the two failures of numbers() to
    // results, wrong type first.
    auto vector = [&](size_t minN, size_t maxN) {
        if (!numbers(j, minN, maxN, n, outOfRange)) return Conversion::WrongType;
        return outOfRange ? Conversion::OutOfRange : Conversion::Ok;
    };
    switch (t.kind) {
    case Value::Kind::None: return anyValue(j, out) ? Conversion::Ok : Conversion::WrongType;
    case Value::Kind::Bool:
        if (j.type != Node::Type::Bool) return Conversion::WrongType;
        out = Value(j.b);
        return Conversion::Ok;
    case Value::Kind::Int:
        if (j.type == Node::Type::Int) {
            if (!t.fits(double(j.i))) return Conversion::OutOfRange;
            out = Value(j.i);
            return Conversion::Ok;
        }
        // A Float node holding a whole number is accepted as an integer: 3.0 becomes 3, while 2.5
        // falls through to WrongType.
        if (j.type == Node::Type::Float && std::floor(j.f) == j.f) {
            // Below 9e15, which is under 2^53, a double holds each integer exactly, so the cast
            // loses nothing. The bound also stops infinity, which equals its own floor.
            if (!(std::abs(j.f) < 9e15) || !t.fits(j.f)) return Conversion::OutOfRange;
            out = Value(std::int64_t(j.f));
            return Conversion::Ok;
        }
        // Names must match exactly, letter case included. A text in an integer field without names
        // is a WrongType instead.
        if (j.isString() && t.enumNames) {
            for (auto& [name, value] : *t.enumNames)
                if (name == j.s) {
                    out = Value(value);
                    return Conversion::Ok;
                }
            return Conversion::UnknownName;
        }
        return Conversion::WrongType;
    case Value::Kind::Float:
        if (!j.isNumber()) return Conversion::WrongType;
        if (!std::isfinite(j.number()) || !t.fits(j.number())) return Conversion::OutOfRange;
        out = Value(j.number());
        return Conversion::Ok;
    case Value::Kind::Text:
        if (!j.isString()) return Conversion::WrongType;
        out = Value(std::string(j.s));
        return Conversion::Ok;
    case Value::Kind::Vec2: {
        Conversion c = vector(2, 2);
        if (c == Conversion::Ok) out = Value(vec2(n[0], n[1]));
        return c;
    }
    case Value::Kind::Vec3: {
        Conversion c = vector(3, 3);
        if (c == Conversion::Ok) out = Value(vec3(n[0], n[1], n[2]));
        return c;
    }
    case Value::Kind::Vec4: {
        Conversion c = vector(4, 4);
        if (c == Conversion::Ok) out = Value(vec4(n[0], n[1], n[2], n[3]));
        return c;
    }
    case Value::Kind::Quat: {
        // Euler degrees; four numbers are a quaternion [x, y, z, w] as written by tools.
        Conversion c = vector(3, 4);
        // For four numbers the file order x, y, z, w is rearranged because glm's constructor takes
        // w first. Normalizing turns [0, 0, 0, 2] into the unit rotation [0, 0, 0, 1].
        if (c == Conversion::Ok)
            out = j.size() == 3 ? Value(eulerToQuat(vec3(n[0], n[1], n[2]))) : Value(glm::normalize(quat(n[3], n[0], n[1], n[2])));
        return c;
    }
    case Value::Kind::Color: {
        Color col;
        if (j.isString()) {
            if (!hexColor(j.s, col)) return Conversion::WrongType;
        } else {
            Conversion c = vector(3, 4);
            if (c != Conversion::Ok) return c;
            // Channels are not clamped to 0..1: [2, 0, 0] keeps a red of 2 and gets alpha 1.
            col = {n[0], n[1], n[2], j.size() == 4 ? n[3] : 1.0f};
        }
        out = Value(col);
        return Conversion::Ok;
    }
    default: return Conversion::WrongType;
    }
}

}  // namespace ls::scenevalue
