#include "core/GraphicsQuality.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"
#include "world/sideStaticObjects.h"

#include <cmath>
#include <cstdint>

namespace GraphicsQuality {

namespace {
float gSceneryDensity = 1;
}

Look look(PlayerSettings::Quality quality) {
    Look l;
    ls::RenderOptions& r = l.render;
    switch (quality) {
        case PlayerSettings::Quality::Low:
            r.renderScale = 0.5f;
            r.msaaSamples = 0;
            r.postAntiAlias = false;
            r.drawDistance = 0.75f;
            r.emissiveLights = 2;
            r.glow = false;
            r.particleEmission = 0.5f;
            l.sceneryDensity = 0.5f;
            break;
        case PlayerSettings::Quality::Medium:
            // The world as far and as full as it always was, at full resolution. No edge pass:
            // on a software rasteriser a full-screen pass alone costs more than the frame may grow.
            r.renderScale = 1;
            r.msaaSamples = 0;
            r.postAntiAlias = false;
            r.drawDistance = 1;
            r.emissiveLights = 4;
            r.particleEmission = 1;
            l.sceneryDensity = 1;
            break;
        case PlayerSettings::Quality::High:
            // Multisampling where the driver offers it (the renderer smooths edges afterwards
            // where it does not).
            r.renderScale = 1;
            r.msaaSamples = 4;
            r.postAntiAlias = false;
            r.shadowMap = true;
            r.drawDistance = 1.25f;
            r.emissiveLights = 6;
            r.particleEmission = 1.5f;
            l.sceneryDensity = 1;
            break;
    }
    r.blobShadows = true;
    return l;
}

void apply(ls::World& world, PlayerSettings::Quality quality) {
    const Look l = look(quality);
    world.graphics().setOptions(l.render);
    gSceneryDensity = l.sceneryDensity;
}

float sceneryDensity() { return gSceneryDensity; }

void thinScenery(ls::Object& piece, float seed) {
    const float density = gSceneryDensity;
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

void castShadow(ls::Object& object, bool mapped) {
    if (!object.getComponent<ls::BlobShadow>()) object.addComponent<ls::BlobShadow>();
    if (mapped)
        for (ls::Renderer* r : object.getComponentsInChildren<ls::Renderer>(true)) r->castShadows = true;
}

}  // namespace GraphicsQuality
