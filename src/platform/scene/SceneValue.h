// Turning one JSON value of a scene file into a field's value: the plain kinds (flags, numbers,
// texts, vectors, rotations, colours), the range of the field's C++ type, and the words used in
// messages for what a field expects. References and assets are the reader's business.
#pragma once

#include "platform/Reflection.h"
#include "platform/Value.h"
#include "platform/scene/SceneJson.h"

#include <string>

namespace ls::scenevalue {

/// What a field of this type takes, for messages ("a 3-vector [x, y, z]").
std::string expectation(const FieldType& t);

enum class Conversion {
    Ok,
    WrongType,    // the JSON type does not fit the field
    UnknownName,  // an enum field given a text that names none of its values
    OutOfRange,   // a number beyond what the field's C++ type holds
};

/// One value of a plain kind (None, Bool, Int, Float, Text, Vec2–4, Quat, Color) into `out`.
Conversion convert(const scenejson::Node& j, const FieldType& t, Value& out);

/// Whether `t` is one of the kinds convert() handles.
bool isPlain(const FieldType& t);

/// The range of a numeric field as written in messages ("from -2147483648 to 2147483647").
std::string rangeText(const FieldType& t);

}  // namespace ls::scenevalue
