#include "world/sideStaticObjects.h"

#include "core/GraphicsQuality.h"
#include "platform/Object.h"
#include "platform/physics/Collider.h"

#include <cmath>
#include <cstdint>

LS_REGISTER_COMPONENT(sideStaticObjects, ls::Behaviour)

void sideStaticObjects::reflect(ls::TypeBuilder<sideStaticObjects>&) {}

void thinScenery(ls::Object& piece, float seed) {
    const float density = GraphicsQuality::sceneryDensity();
    if (density >= 1) return;
    // A small integer hash of the piece's place and the prop's index: the same props go on each
    // run and in a replay, without a draw from the game's random source.
    std::uint32_t h0 = std::uint32_t(std::int64_t(std::floor(seed * 8)) & 0xffffffff) * 2654435761u;
    std::uint32_t index = 0;
    for (ls::Object* child : piece.children()) {
        // A prop is a group: parts under it, nothing of its own but the scenery marker.
        if (child->children().empty() || !child->activeSelf()) continue;
        bool plain = child->getComponentsInChildren<ls::Collider>(true).empty();
        for (const auto& c : child->components())
            if (!dynamic_cast<sideStaticObjects*>(c.get())) plain = false;
        for (ls::Behaviour* b : child->getComponentsInChildren<ls::Behaviour>(true))
            if (!dynamic_cast<sideStaticObjects*>(b)) plain = false;
        ++index;
        if (!plain) continue;
        std::uint32_t h = h0 ^ (index * 0x9e3779b9u);
        h ^= h >> 16;
        h *= 0x7feb352du;
        h ^= h >> 15;
        h *= 0x846ca68bu;
        h ^= h >> 16;
        if (float(h >> 8) / float(1u << 24) >= density) child->setActive(false);
    }
}
