// Reading colours and vectors from definition files (materials, textures).
#pragma once

#include "platform/Math.h"

#include <nlohmann/json_fwd.hpp>

namespace ls {

/// [r, g, b] or [r, g, b, a] (0..1), or "#rrggbb" / "#rrggbbaa". False when it is neither.
bool readColor(const nlohmann::json& j, Color& out);
/// [x, y] / [x, y, z, w] of numbers. False otherwise.
bool readVec2(const nlohmann::json& j, vec2& out);
bool readVec4(const nlohmann::json& j, vec4& out);

}  // namespace ls
