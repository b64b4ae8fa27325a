// The GL backend's state, shared by its files: GlResources.cpp (programs, meshes and textures
// on the GPU), GlMeshPass.cpp (the sky and the instanced mesh batches), GlEffects.cpp (the sun's
// shadow map, blob shadows, particles and texts in the world, glows) and GlRenderer.cpp (the
// frame, its views, the interface). Only those include it.
#pragma once

#include "platform/Log.h"
#include "platform/render/FrameInput.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace ls {

class Mesh;
class Texture;

// Features a mesh program variant is built with (bit flags).
enum MeshFeature : unsigned { kLit = 1, kTex = 2, kPoints = 4, kGrass = 8, kFog = 16, kShadow = 32 };

/// The flat (untransformed-colour) programs, one per way of using the picture.
enum class FlatMode { Plain = 0, Picture = 1, Glyph = 2, Dot = 3 };
constexpr int kFlatModes = 4;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    std::uint64_t version = 0;
    bool twoSided = false;
};

struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    int w = 0, h = 0;
    bool repeat = true, smooth = true;
};

struct GlRenderer::Impl {
    Log& log;
    GLuint meshProgram = 0, skyProgram = 0;  // meshProgram: the plain variant
    GLuint flatPrograms[kFlatModes] = {0, 0, 0, 0};  // by FlatMode
    std::map<int, GLuint> meshVariants;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    GLuint instanceVbo = 0, flatVao = 0, flatVbo = 0, emptyVao = 0, shadowVbo = 0;
    GLuint whiteTex = 0;
    std::map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::vector<Instance> instances;
    std::vector<unsigned> lightMasks;  // per item of the batch being drawn: the point lights reaching it
    std::vector<FlatVertex> flat;
    std::map<GLuint, std::map<std::string, GLint>> uniformCache;
    RenderOptions options;
    SceneTarget target;
    // This frame's perspective views go into the target (sceneUsed); it is cleared when the
    // first one starts (sceneOpen) and put into the frame once (sceneDone).
    bool sceneUsed = false, sceneOpen = false, sceneDone = false;
    ShadowMap shadowMap;
    bool shadowTried = false;  // the map is made at most once a frame, by the first view drawn
    bool shadowLive = false;   // and holds this frame's casters
    glm::mat4 shadowMatrix{1};
    // Frames handed to the driver and not yet finished, oldest first. Frames are not waited for,
    // but a software rasteriser that falls behind would otherwise queue frame after frame (and
    // the memory of each) until the process is hundreds of megabytes big and a frame waits long.
    std::deque<GLsync> inFlight;

    explicit Impl(Log& l) : log(l) {}

    /// One view as it is being drawn: its input and what the passes have done so far.
    struct View {
        const ViewInput& in;
        bool groundPending = true;  // shadows on the ground are still to be drawn over the opaque meshes
        bool skyPending = false;    // the sky gradient is still to be drawn behind what is there
        bool shadowed = false;      // lit meshes look up the sun's shadow map
    };

    // --- GlResources.cpp ---
    void releaseAll();
    GLint loc(GLuint program, const char* name);
    /// The mesh program with these features (made on first use; 0 if it does not build).
    GLuint meshVariant(int flags, std::string& error);
    const GpuMesh& gpuMesh(const Mesh& m);
    GLuint gpuTexture(const Texture* t);
    void drawFlat(FlatMode mode, GLuint tex, const glm::mat4& mvp, size_t first, size_t count, FrameStats& stats);
    void uploadFlat();
    /// Points the instance attributes (3..8) of the bound mesh at `buffer` from instance `first`.
    static void instanceAttributes(GLuint buffer, size_t first);

    // --- GlMeshPass.cpp ---
    void clearView(const ViewInput& in);
    /// The gradient behind everything drawn so far (once per view).
    void drawSky(View& v, FrameStats& stats);
    GLuint useVariant(unsigned features, const View& v, const LightSet& lights, std::vector<GLuint>& prepared);
    /// The point lights of `lights` whose range reaches the item's bounds, one bit each.
    static unsigned pointsReaching(const DrawItem& item, const LightSet& lights);
    /// Hands the bound program the point lights of `mask`.
    void usePoints(GLuint prog, unsigned mask, const LightSet& lights);
    /// The view's items, one instanced call per run of equal batch keys.
    void drawBatches(View& v, FrameStats& stats);
    /// Up to `count` of the nearest glows as point lights of `range`, after the scene's own lights.
    static void addGlowLights(const std::vector<Glow>& glows, int count, float range, LightSet& out);

    // --- GlEffects.cpp ---
    /// The sun's shadow map of the frame's first view (once a frame); false when there is none
    /// to make (option off, no sun, no caster in view, or the GL cannot).
    bool drawShadowMap(const ShadowInput* shadow, FrameStats& stats);
    /// Blob shadows over the opaque meshes, under the transparent ones (once per view).
    void drawGround(View& v, FrameStats& stats);
    /// Particles and 3D texts: camera-facing or text quads in world space.
    void drawWorldQuads(const View& v, FrameStats& stats);
    /// Soft additive halos around the view's glows.
    void drawGlows(const View& v, FrameStats& stats);
};

}  // namespace ls
