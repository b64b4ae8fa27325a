// How much work the renderer puts into a frame: the scene's resolution and edge smoothing, shadows,
// how far it draws, glowing lights and the share of effect particles emitted. The defaults draw
// the scene at full resolution without smoothing, with soft blob shadows and glowing lights.
#pragma once

namespace ls {

struct RenderOptions {
    /// The perspective views are drawn at this share of the screen's width and height (0.25..1)
    /// and scaled up; the interface is always drawn at full resolution.
    float renderScale = 1;
    /// Samples per pixel of the perspective views (0 or 1: none); held to what the driver offers.
    int msaaSamples = 0;
    /// An edge-smoothing pass over the scene after it is drawn (for when multisampling is off or
    /// not offered).
    bool postAntiAlias = false;
    /// A soft dark patch on the ground under every object with a BlobShadow.
    bool blobShadows = true;
    /// A sun shadow map of the renderers marked `castShadows` (one small group, such as the
    /// rider's bike) on the lit meshes around them; their blob shadows give way to it.
    bool shadowMap = false;
    int shadowMapSize = 1024;
    /// Scales the scene's fog start and end: how far the world is seen.
    float drawDistance = 1;
    /// Bright emissive renderers (head and tail lights) that light the world around them in scenes
    /// whose RenderSettings asks for it: at most this many, the nearest to the camera.
    int emissiveLights = 4;
    /// A soft additive glow around bright emissive renderers.
    bool glow = true;
    /// Share of the particles emitted by effect systems (those without collision, whose particles
    /// never touch the game): rates, bursts and caps are scaled by it.
    float particleEmission = 1;

    bool operator==(const RenderOptions&) const = default;
};

}  // namespace ls
