// What the GL backend is handed to draw: plain lists worked out from the world's components by
// the view builder (ViewBuilder.h), one view per camera. Nothing here knows a component or the
// world, so the backend (GlRenderer and its passes) depends on these types, meshes and textures
// alone.
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <tuple>
#include <vector>

namespace ls {

class Mesh;
class Texture;

/// What a frame drew, for the stats overlay and the benchmarks.
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int renderersDrawn = 0;  // mesh renderers that passed the cameras' frusta, summed over cameras
};

/// How a view starts: the scene's sky colour, a solid colour, depth only, or over what is there.
enum class CameraClear { Skybox, SolidColor, Depth, Nothing };

/// How a material's meshes are shaded. The order is the batches' sort order.
enum class ShaderMode { Standard = 0, Unlit = 1, Grass = 2, Sky = 3 };

inline bool lit(ShaderMode m) { return m == ShaderMode::Standard || m == ShaderMode::Grass; }

/// Meshes drawn in one instanced call share all of this.
struct BatchKey {
    const Mesh* mesh;
    const Texture* texture;
    ShaderMode mode;
    vec4 uv;    // offset xy, scale zw
    vec4 wave;  // grass
    float fog;  // the material's share of the fog
    bool operator<(const BatchKey& o) const {
        auto t = [](const BatchKey& k) {
            return std::make_tuple(k.mode, k.mesh, k.texture, k.uv.x, k.uv.y, k.uv.z, k.uv.w, k.wave.x, k.wave.y, k.wave.z,
                                   k.fog);
        };
        return t(*this) < t(o);
    }
    bool operator==(const BatchKey& o) const { return !(*this < o) && !(o < *this); }
};

/// One mesh renderer as its batch draws it: the per-instance values the mesh shader reads.
struct Instance {
    vec4 m[4];       // local to world, by column
    Color color;
    Color emission;  // alpha: the highlight, gloss exponent + strength (below 1)
};

struct DrawItem {
    BatchKey key;
    Instance instance;
    float distance;  // from the camera, for transparent ordering; below 0 for opaque items
    float nearest;   // nearest point of the bounds from the camera, for drawing opaque near to far
    vec3 lo, hi;     // the world bounds, for the point lights that reach it
};

/// A bright emissive renderer the view sees: it glows, and at night it lights what is near.
struct Glow {
    vec3 centre;
    float radius;
    vec3 color;
    float distance;
};

inline constexpr int kMaxDirLights = 4;
inline constexpr int kMaxPointLights = 8;

/// The lights the mesh programs take, colours already scaled by intensity.
struct LightSet {
    vec3 dirDir[kMaxDirLights], dirCol[kMaxDirLights], ptCol[kMaxPointLights];
    vec4 ptPos[kMaxPointLights];
    int dirs = 0, points = 0;
};

/// A vertex of the flat programs (particles, texts in the world, blob shadows, the interface).
struct FlatVertex {
    vec3 pos;
    vec2 uv;
    Color color;
};

/// A screen-space vertex of the interface.
struct Vertex2D {
    vec2 position;  // pixels, origin bottom left
    vec2 uv;        // texture coordinates, v = 0 at the texture's top row
    Color color;
};

/// Interface triangles with one picture and way of using it.
struct DrawBatch2D {
    const Texture* texture = nullptr;  // nullptr: plain colour
    bool coverage = false;             // the texture holds glyph coverage in its alpha (text)
    std::vector<Vertex2D> triangles;   // three vertices per triangle
};

/// The scene's look (its RenderSettings, or the defaults).
struct SceneLook {
    Color ambient, fogColor, skyTop, skyHorizon, skyBottom;
    float emissiveLightRange = 0;
};

/// The sun's shadow map of the frame's first view: the casters it sees, in world space.
struct ShadowInput {
    bool wanted = false;  // option on, a lit sun, a perspective view and one small group of casters
    vec3 sunDir{0, -1, 0};
    vec3 lo{0}, hi{0};    // the casters' bounds
    struct Caster {
        const Mesh* mesh;
        glm::mat4 toWorld;
    };
    std::vector<Caster> casters;
};

/// A run of text quads in `ViewInput::quads` drawn with one glyph atlas.
struct TextRun {
    const Texture* atlas;
    size_t first, count;
};

/// Everything one camera's view draws.
struct ViewInput {
    vec4 pixelRect{0};  // x, y, width, height in frame pixels, before any scene-target scaling
    bool orthographic = false;
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor = Color::black();
    SceneLook look;
    bool fogged = false;
    glm::mat4 view{1}, viewProj{1};
    vec3 camPos{0};
    float fogFrom = 0, fogTo = 0;  // where the fog starts and ends: the scene's scaled by the draw distance
    bool skyPending = false;       // the sky gradient is to be drawn behind what is there

    std::vector<DrawItem> items;   // sky meshes, opaque by batch nearest first, transparent far to near
    std::vector<Glow> glows;
    LightSet lights;               // the scene's own; glows may add point lights
    // Blob shadows, six vertices each; one whose object's renderers cast a map shadow is
    // marked, and left out while the view has the shadow map.
    std::vector<FlatVertex> blobs;
    std::vector<bool> blobMapped;
    // Particles first (soft dots, `particleVertices` of them), then texts by runs.
    std::vector<FlatVertex> quads;
    size_t particleVertices = 0;
    std::vector<TextRun> texts;
};

}  // namespace ls
