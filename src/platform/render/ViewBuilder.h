// Works out what each camera's view draws from the world's drawing components, as the plain lists
// the GL backend takes (FrameInput.h): the mesh renderers it sees in drawing order with their
// instance values, the lights, the glows, blob shadows, particles and texts in the world, and
// for the frame's first view the sun's shadow casters. No GL here.
#pragma once

#include "platform/render/FrameInput.h"
#include "platform/render/RenderOptions.h"

#include <vector>

namespace ls {

class World;
class Camera;
class Renderer;
class Light;
class RenderSettings;
class ParticleSystem;
class TextMesh;
class BlobShadow;
struct GlyphQuad;

/// The drawing components of one frame (the drawing service's lists).
struct FrameScene {
    const RenderSettings* settings = nullptr;  // null: the defaults
    const std::vector<Renderer*>* renderers = nullptr;
    const std::vector<Light*>* lights = nullptr;
    const std::vector<ParticleSystem*>* particles = nullptr;
    const std::vector<TextMesh*>* texts = nullptr;
    const std::vector<BlobShadow*>* blobs = nullptr;
};

class ViewBuilder {
public:
    // Out of line: GlyphQuad is complete only in the source file.
    explicit ViewBuilder(World& world);
    ~ViewBuilder();

    /// The view of `cam`, drawn `viewportHeight` pixels high (after any scene-target scaling),
    /// into `out` (its lists reused); counts the mesh renderers it takes in `stats`.
    void build(const Camera& cam, const FrameScene& scene, const RenderOptions& options, int viewportHeight,
               ViewInput& out, FrameStats& stats);
    /// The sun's shadow map casters as `cam` sees them (the frame's first view makes the map).
    static void shadowCasters(const Camera& cam, const FrameScene& scene, const RenderOptions& options, ShadowInput& out);

private:
    void collect(const Camera& cam, const std::vector<Renderer*>& renderers, float pixelsPerUnit, float fogEnd,
                 ViewInput& v, FrameStats& stats);
    static void gatherLights(const std::vector<Light*>& lights, LightSet& out);
    static void placeBlobs(const Camera& cam, const FrameScene& scene, const RenderOptions& options, ViewInput& v);
    void worldQuads(const Camera& cam, const FrameScene& scene, ViewInput& v);

    World& world_;
    std::vector<DrawItem> reordered_;
    struct Run {
        float nearest;
        size_t begin, end;
    };
    std::vector<Run> runs_;  // opaque batches while they are put in order
    std::vector<GlyphQuad> glyphs_, rims_;
};

}  // namespace ls
