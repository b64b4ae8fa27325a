// The layers every project has, whether or not a scene names them. Scenes add their own names
// for the free layers ("layers": {"8": "Road"}).
#pragma once

#include <array>
#include <string_view>

namespace ls {

constexpr int kLayerCount = 32;

struct BuiltinLayer {
    int index;
    std::string_view name;
};

inline constexpr std::array<BuiltinLayer, 5> kBuiltinLayers{
    {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}}};

/// The built-in layer with this name, or -1.
constexpr int builtinLayer(std::string_view name) {
    for (const BuiltinLayer& l : kBuiltinLayers)
        if (l.name == name) return l.index;
    return -1;
}

}  // namespace ls
