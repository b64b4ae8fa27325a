#include "core/GraphicsQuality.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"

#include <cmath>
#include <cstdint>

namespace GraphicsQuality {

namespace {
float gSceneryDensity = 1;
}

namespace {
// One row per preset, in the order of PlayerSettings::Quality; the rest of the render options keep their defaults.
struct Preset {
    float renderScale;
    int msaaSamples;
    bool shadowMap;
    float drawDistance;
    int emissiveLights;
    bool glow;
    float particleEmission;
    float sceneryDensity;
};
// Medium is the world as far and as full as it always was, at full resolution, with no edge pass:
// on a software rasteriser a full-screen pass alone costs more than the frame may grow. High asks
// for multisampling where the driver offers it (the renderer smooths edges afterwards where not).
constexpr Preset kPresets[] = {
    {0.5f, 0, false, 0.75f, 2, false, 0.5f, 0.5f},  // low
    {1, 0, false, 1, 4, true, 1, 1},                // medium
    {1, 4, true, 1.25f, 6, true, 1.5f, 1},          // high
};
}  // namespace

Look look(PlayerSettings::Quality quality) {
    const Preset& p = kPresets[size_t(quality)];
    Look l;
    ls::RenderOptions& r = l.render;
    r.renderScale = p.renderScale;
    r.msaaSamples = p.msaaSamples;
    r.postAntiAlias = false;
    r.shadowMap = p.shadowMap;
    r.drawDistance = p.drawDistance;
    r.emissiveLights = p.emissiveLights;
    r.glow = p.glow;
    r.particleEmission = p.particleEmission;
    r.blobShadows = true;
    l.sceneryDensity = p.sceneryDensity;
    return l;
}

void apply(ls::World& world, PlayerSettings::Quality quality) {
    const Look l = look(quality);
    world.graphics().setOptions(l.render);
    gSceneryDensity = l.sceneryDensity;
}

float sceneryDensity() { return gSceneryDensity; }

void castShadow(ls::Object& object, bool mapped) {
    if (!object.getComponent<ls::BlobShadow>()) object.addComponent<ls::BlobShadow>();
    if (mapped)
        for (ls::Renderer* r : object.getComponentsInChildren<ls::Renderer>(true)) r->castShadows = true;
}

}  // namespace GraphicsQuality
