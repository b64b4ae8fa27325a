#include "platform/render/GlRenderer.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/UiDraw.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

namespace ls {

namespace {

constexpr int kMaxDirLights = 4;
// Renderers whose bounds' radius on screen is below this many pixels are not drawn.
constexpr float kSmallestPixels = 0.5f;
constexpr int kMaxPointLights = 8;

// Features a mesh program variant is built with (bit flags).
enum MeshFeature : unsigned { kLit = 1, kTex = 2, kPoints = 4, kGrass = 8, kFog = 16, kShadow = 32 };

/// The flat (untransformed-colour) programs, one per way of using the picture.
enum class FlatMode { Plain = 0, Picture = 1, Glyph = 2, Dot = 3 };
constexpr int kFlatModes = 4;

struct FlatVertex {
    vec3 pos;
    vec2 uv;
    Color color;
};

struct Instance {
    vec4 m[4];
    Color color;
    Color emission;
};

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

/// How a material's meshes are shaded. The order is the batches' sort order.
enum class ShaderMode { Standard = 0, Unlit = 1, Grass = 2, Sky = 3 };

ShaderMode shaderMode(const Material& m) {
    if (m.shader == "sky") return ShaderMode::Sky;
    if (m.shader == "grass") return ShaderMode::Grass;
    if (m.unlit || m.shader == "unlit") return ShaderMode::Unlit;
    return ShaderMode::Standard;
}

bool lit(ShaderMode m) { return m == ShaderMode::Standard || m == ShaderMode::Grass; }

struct BatchKey {
    const Mesh* mesh;
    const Texture* texture;
    ShaderMode mode;
    vec4 uv;
    vec4 wave;
    float fog;
    bool operator<(const BatchKey& o) const {
        auto t = [](const BatchKey& k) {
            return std::make_tuple(k.mode, k.mesh, k.texture, k.uv.x, k.uv.y, k.uv.z, k.uv.w, k.wave.x, k.wave.y, k.wave.z,
                                   k.fog);
        };
        return t(*this) < t(o);
    }
    bool operator==(const BatchKey& o) const { return !(*this < o) && !(o < *this); }
};

struct DrawItem {
    BatchKey key;
    const Renderer* renderer;
    const Material* material;
    float distance;  // from the camera, for transparent ordering
    float nearest;   // nearest point of the bounds from the camera, for drawing opaque near to far
};

// Frustum planes (inward) from a combined projection-view matrix (GL clip space, z in -w..w).
struct Frustum {
    vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    bool overlaps(vec3 mn, vec3 mx) const {
        for (const vec4& p : planes) {
            vec3 v{p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z};
            if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
        }
        return true;
    }
};

}  // namespace

struct GlRenderer::Impl {
    World& world;
    GLuint meshProgram = 0, skyProgram = 0;  // meshProgram: the plain variant
    GLuint flatPrograms[kFlatModes] = {0, 0, 0, 0};  // by FlatMode
    std::map<int, GLuint> meshVariants;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    GLuint instanceVbo = 0, flatVao = 0, flatVbo = 0, emptyVao = 0, shadowVbo = 0;
    GLuint whiteTex = 0;
    std::map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::vector<Instance> instances;
    std::vector<FlatVertex> flat;
    std::vector<DrawItem> items, reordered;
    struct Run {
        float nearest;
        size_t begin, end;
    };
    std::vector<Run> runs;  // opaque batches while they are put in order
    std::vector<GlyphQuad> glyphs;
    std::map<GLuint, std::map<std::string, GLint>> uniformCache;
    RenderOptions options;
    SceneTarget target;
    // This frame's perspective views go into the target (sceneUsed); it is cleared when the
    // first one starts (sceneOpen) and put into the frame once (sceneDone).
    bool sceneUsed = false, sceneOpen = false, sceneDone = false;
    ShadowMap shadowMap;
    bool shadowTried = false;  // the map is made at most once a frame, by the first perspective view
    bool shadowLive = false;   // and holds this frame's casters
    glm::mat4 shadowMatrix{1};
    /// A bright emissive renderer the view sees: it glows, and at night it lights what is near.
    struct Glow {
        vec3 centre;
        float radius;
        vec3 color;
        float distance;
    };
    std::vector<Glow> glows;
    // Frames handed to the driver and not yet finished, oldest first. Frames are not waited for,
    // but a software rasteriser that falls behind would otherwise queue frame after frame (and
    // the memory of each) until the process is hundreds of megabytes big and a frame waits long.
    std::deque<GLsync> inFlight;

    explicit Impl(World& w) : world(w) {}

    /// What one camera's drawing needs to know.
    struct View {
        const Camera& cam;
        const RenderSettings* settings = nullptr;
        bool fogged = false;
        glm::mat4 view{1}, viewProj{1};
        vec3 camPos{0};
        // Screen pixels per world unit at one unit from the camera, for the level of detail (0
        // for orthographic views, which always draw the finest).
        float pixelsPerUnit = 0;
        // Beyond this distance a fully fogged renderer is all fog colour, next to nothing against
        // the sky behind it: it is not drawn. (Over a solid background it would stand out.)
        float fogEnd = std::numeric_limits<float>::infinity();
        float fogFrom = 0, fogTo = 0;  // where the fog starts and ends: the settings' scaled by the draw distance
        bool skyPending = false;  // the sky gradient is still to be drawn behind what is there
        bool groundPending = true;  // shadows on the ground are still to be drawn over the opaque meshes
        bool shadowed = false;      // lit meshes look up the sun's shadow map
    };
    /// The lights the mesh programs take, colours already scaled by intensity.
    struct LightSet {
        vec3 dirDir[kMaxDirLights], dirCol[kMaxDirLights], ptCol[kMaxPointLights];
        vec4 ptPos[kMaxPointLights];
        int dirs = 0, points = 0;
    };

    void clearView(const Camera& cam, const RenderSettings& settings);
    /// The mesh renderers the view sees, in drawing order: sky meshes, opaque by batch, transparent far to near.
    void collect(const View& v, const std::vector<Renderer*>& renderers, FrameStats& stats);
    void uploadInstances();
    static void gatherLights(const std::vector<Light*>& lights, LightSet& out);
    /// Up to `count` of the nearest glows as point lights of `range`, after the scene's own lights.
    void addGlowLights(int count, float range, LightSet& out);
    /// Blob shadows over the opaque meshes, under the transparent ones (once per view).
    void drawGround(View& v, FrameStats& stats);
    /// The sun's shadow map of the renderers that cast shadows (once a frame); false when there
    /// is none to make (option off, no sun, no caster in view).
    bool drawShadowMap(const Camera& cam, const std::vector<Renderer*>& renderers, const std::vector<Light*>& lights,
                       FrameStats& stats);
    /// Soft additive halos around the view's glows.
    void drawGlows(const View& v, FrameStats& stats);
    GLuint useVariant(unsigned features, const View& v, const LightSet& lights, std::vector<GLuint>& prepared);
    /// The collected items, one instanced call per run of equal batch keys.
    void drawBatches(View& v, const std::vector<Light*>& lights, FrameStats& stats);
    /// The gradient behind everything drawn so far (once per view).
    void drawSky(View& v, FrameStats& stats);
    /// Particles and 3D texts: camera-facing or text quads in world space.
    void drawWorldQuads(const View& v, const std::vector<ParticleSystem*>& particles, const std::vector<TextMesh*>& texts,
                        FrameStats& stats);

    GLint loc(GLuint program, const char* name) {
        auto& cache = uniformCache[program];
        auto it = cache.find(name);
        if (it != cache.end()) return it->second;
        GLint l = glGetUniformLocation(program, name);
        cache[name] = l;
        return l;
    }

    /// The mesh program with these features (made on first use; 0 if it does not build).
    GLuint meshVariant(int flags, std::string& error) {
        auto it = meshVariants.find(flags);
        if (it != meshVariants.end()) return it->second;
        std::string defines;
        if (flags & kLit) defines += "#define LIT\n";
        if (flags & kTex) defines += "#define TEX\n";
        if (flags & kPoints) defines += "#define POINTS\n";
        if (flags & kGrass) defines += "#define GRASS\n";
        if (flags & kFog) defines += "#define FOG\n";
        if (flags & kShadow) defines += "#define SHADOW\n";
        GLuint p = link(shaders::kMeshVert, shaders::kMeshFrag, error, defines);
        if (p) {
            glUseProgram(p);
            glUniform1i(loc(p, "uTex"), 0);
            glUniform1i(loc(p, "uShadowMap"), 1);
        }
        meshVariants[flags] = p;
        return p;
    }

    const GpuMesh& gpuMesh(const Mesh& m) {
        GpuMesh& g = meshes[&m];
        if (g.vao && g.version == m.version) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        std::vector<float> data;
        data.reserve(m.positions.size() * 8);
        for (size_t k = 0; k < m.positions.size(); ++k) {
            vec3 p = m.positions[k], n = k < m.normals.size() ? m.normals[k] : vec3(0, 1, 0);
            vec2 uv = k < m.uvs.size() ? m.uvs[k] : vec2(0);
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
        for (GLuint a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.count = GLsizei(m.indices.size());
        g.version = m.version;
        g.twoSided = m.twoSided;
        return g;
    }

    GLuint gpuTexture(const Texture* t) {
        if (!t || t->width <= 0 || t->height <= 0) return whiteTex;
        const size_t pixels = size_t(t->width) * size_t(t->height);
        const bool alphaOnly = !t->alpha.empty();
        const bool hasPixels = alphaOnly ? t->alpha.size() >= pixels : t->rgba.size() >= pixels * 4;
        auto found = textures.find(t->uid);
        const bool current = found != textures.end() && found->second.version == t->version && found->second.w == t->width &&
                             found->second.h == t->height;
        if (!current && !hasPixels) return found != textures.end() && found->second.id ? found->second.id : whiteTex;
        GpuTexture& g = found != textures.end() ? found->second : textures[t->uid];
        bool fresh = !g.id;
        if (fresh) glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        if (!current || fresh) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
            // WebGL2 has no texture swizzle: a one-channel picture goes up as white with that alpha.
            if (alphaOnly) {
                std::vector<std::uint8_t> rgba(pixels * 4, 255);
                for (size_t k = 0; k < pixels; ++k) rgba[k * 4 + 3] = t->alpha[k];
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            } else
#else
            if (alphaOnly)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width, t->height, 0, GL_RED, GL_UNSIGNED_BYTE, t->alpha.data());
            else
#endif
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
#ifndef __EMSCRIPTEN__
            // One channel reads as white with that alpha.
            const GLint swizzle[4] = {alphaOnly ? GL_ONE : GL_RED, alphaOnly ? GL_ONE : GL_GREEN, alphaOnly ? GL_ONE : GL_BLUE,
                                      alphaOnly ? GL_RED : GL_ALPHA};
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
#endif
            g.version = t->version;
            g.w = t->width;
            g.h = t->height;
            fresh = true;
            // The driver has its own copy now.
            if (!t->keepPixels) {
                auto* owned = const_cast<Texture*>(t);
                std::vector<std::uint8_t>().swap(owned->rgba);
                std::vector<std::uint8_t>().swap(owned->alpha);
            }
        }
        if (fresh || g.repeat != t->repeat || g.smooth != t->smooth) {
            GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE, filter = t->smooth ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            g.repeat = t->repeat;
            g.smooth = t->smooth;
        }
        const_cast<Texture*>(t)->gpuId = g.id;
        return g.id;
    }

    void drawFlat(FlatMode mode, GLuint tex, const glm::mat4& mvp, size_t first, size_t count, FrameStats& stats) {
        if (count == 0) return;
        GLuint flatProgram = flatPrograms[int(mode)];
        glUseProgram(flatProgram);
        glUniformMatrix4fv(loc(flatProgram, "uMvp"), 1, GL_FALSE, &mvp[0][0]);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTex);
        glBindVertexArray(flatVao);
        glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
        stats.drawCalls++;
        stats.triangles += int(count / 3);
    }

    void uploadFlat() {
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(flat.size() * sizeof(FlatVertex)), flat.data(), GL_STREAM_DRAW);
    }
};

static GLuint compile(GLenum type, const char* body, std::string& error, const std::string& defines = "") {
    // The bodies are written to run under both; only the first lines differ (shaders/README.md,
    // and the suite checks each variant under both headers).
    const char* header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    std::string src = std::string(header) + defines + body;
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, std::string& error, const std::string& defines) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error, defines);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error, defines);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GlRenderer::GlRenderer(World& world) : impl_(std::make_unique<Impl>(world)) {}

GlRenderer::~GlRenderer() {
    Impl& s = *impl_;
    for (auto& [m, g] : s.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, t] : s.textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &s.whiteTex);
    glDeleteBuffers(1, &s.instanceVbo);
    if (s.shadowVbo) glDeleteBuffers(1, &s.shadowVbo);
    glDeleteBuffers(1, &s.flatVbo);
    glDeleteVertexArrays(1, &s.flatVao);
    glDeleteVertexArrays(1, &s.emptyVao);
    glDeleteFramebuffers(1, &s.fbo);
    glDeleteRenderbuffers(1, &s.colorRb);
    glDeleteRenderbuffers(1, &s.depthRb);
    for (auto& [flags, p] : s.meshVariants) glDeleteProgram(p);
    for (GLuint p : s.flatPrograms) glDeleteProgram(p);
    glDeleteProgram(s.skyProgram);
    for (GLsync f : s.inFlight) glDeleteSync(f);
}

bool GlRenderer::init(std::string& error) {
    Impl& s = *impl_;
    int need = epoxy_is_desktop_gl() ? 33 : 30;
    if (epoxy_gl_version() < need) {
        error = std::string(epoxy_is_desktop_gl() ? "OpenGL 3.3" : "OpenGL ES 3.0") + " is not available (got " +
                std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) + ")";
        return false;
    }
    // The richest variant is built up front so a driver that cannot run it says so at once.
    s.meshProgram = s.meshVariant(kLit | kTex | kPoints | kFog, error) ? s.meshVariant(0, error) : 0;
    bool flatOk = s.meshProgram != 0;
    for (int mode = 0; mode < kFlatModes && flatOk; ++mode) {
        s.flatPrograms[mode] = link(shaders::kFlatVert, shaders::kFlatFrag, error, "#define MODE " + std::to_string(mode) + "\n");
        flatOk = s.flatPrograms[mode] != 0;
        if (flatOk) {
            glUseProgram(s.flatPrograms[mode]);
            glUniform1i(s.loc(s.flatPrograms[mode], "uTex"), 0);
        }
    }
    s.skyProgram = flatOk ? link(shaders::kSkyVert, shaders::kSkyFrag, error, "") : 0;
    if (!s.skyProgram) return false;

    glGenBuffers(1, &s.instanceVbo);
    glGenVertexArrays(1, &s.emptyVao);
    glGenVertexArrays(1, &s.flatVao);
    glGenBuffers(1, &s.flatVbo);
    glBindVertexArray(s.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, color)));
    glBindVertexArray(0);

    std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.whiteTex);
    glBindTexture(GL_TEXTURE_2D, s.whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glUseProgram(0);
    return true;
}

void GlRenderer::beginFrame(int w, int h, const RenderOptions& options) {
    Impl& s = *impl_;
    s.options = options;
    // At most kFramesInFlight frames queued: wait for the oldest to finish before starting another.
    while (s.inFlight.size() >= size_t(kFramesInFlight)) {
        GLsync oldest = s.inFlight.front();
        s.inFlight.pop_front();
#ifndef __EMSCRIPTEN__
        // (A browser paces the frames itself and lets no page wait on the GPU.)
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1'000'000'000));
#endif
        glDeleteSync(oldest);
    }
    w = std::max(1, w);
    h = std::max(1, h);
    if (!s.fbo || w != w_ || h != h_) {
        if (!s.fbo) {
            glGenFramebuffers(1, &s.fbo);
            glGenRenderbuffers(1, &s.colorRb);
            glGenRenderbuffers(1, &s.depthRb);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, s.colorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, s.depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depthRb);
        w_ = w;
        h_ = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, w_, h_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.sceneUsed = s.target.prepare(w_, h_, options);
    s.sceneOpen = s.sceneDone = false;
    s.shadowTried = s.shadowLive = false;
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}

// --- one camera ----------------------------------------------------------------------------------

void GlRenderer::Impl::clearView(const Camera& cam, const RenderSettings& settings) {
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case CameraClear::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Skybox:
            glClearColor(settings.skyHorizon.r, settings.skyHorizon.g, settings.skyHorizon.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }
}

void GlRenderer::Impl::drawSky(View& v, FrameStats& stats) {
    if (!v.skyPending) return;
    v.skyPending = false;
    const RenderSettings& rs = *v.settings;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram);
    glm::mat4 inv = glm::inverse(v.viewProj);
    glUniformMatrix4fv(loc(skyProgram, "uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    glUniform3f(loc(skyProgram, "uTop"), rs.skyTop.r, rs.skyTop.g, rs.skyTop.b);
    glUniform3f(loc(skyProgram, "uHorizon"), rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
    glUniform3f(loc(skyProgram, "uBottom"), rs.skyBottom.r, rs.skyBottom.g, rs.skyBottom.b);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls++;
    stats.triangles++;
    glUseProgram(0);
}

void GlRenderer::Impl::collect(const View& v, const std::vector<Renderer*>& renderers, FrameStats& stats) {
    Frustum frustum(v.viewProj);
    // How far a translucent face sits from the camera, for drawing far to near. An orthographic
    // view looks along parallel rays, so what counts there is the depth along the view axis: by
    // straight-line distance, a face off to the side would sort behind a deeper one in the middle.
    // (Never below zero: a negative distance marks an opaque item.)
    auto depthOf = [&v](vec3 centre) {
        if (v.cam.orthographic) return std::max(0.0f, (v.view * vec4(centre, 1)).z);
        return glm::length(centre - v.camPos);
    };
    items.clear();
    glows.clear();
    for (const Renderer* rd : renderers) {
        if (!((v.cam.cullingMask >> (rd->object().layer() & 31)) & 1u)) continue;
        const auto* mr = dynamic_cast<const MeshRenderer*>(rd);
        if (!mr) continue;
        vec3 mn, mx;
        rd->worldBounds(mn, mx);
        if (!frustum.overlaps(mn, mx)) continue;
        static const Material kDefault;
        const Material* m = rd->drawnMaterial();
        if (!m) m = &kDefault;
        const ShaderMode mode = shaderMode(*m);
        // Nearest point of the bounds: wholly past the fog's end, all of it is the fog's colour.
        const float nearest = glm::length(glm::max(glm::max(mn - v.camPos, v.camPos - mx), vec3(0)));
        if (nearest > v.fogEnd && m->fog >= 1 && mode != ShaderMode::Sky) continue;
        // Smaller on screen than a pixel: it would colour next to nothing (a wing mirror far ahead).
        if (v.pixelsPerUnit > 0 && mode != ShaderMode::Sky &&
            glm::length(mx - mn) * 0.5f * v.pixelsPerUnit < kSmallestPixels * std::max(nearest, v.cam.nearClip))
            continue;
        const Mesh* mesh = &mr->meshData();
        if (!mesh->lods.empty() && v.pixelsPerUnit > 0) {
            // The radius of the curves on screen, seen from the nearest point of the bounds.
            const glm::mat4 toWorld = rd->transform().localToWorld();
            float radius = 0;
            for (int a = 0; a < 3; ++a) radius = std::max(radius, mesh->curveRadius[a] * glm::length(vec3(toWorld[a])));
            mesh = &mesh->forScreenRadius(radius * v.pixelsPerUnit / std::max(nearest, v.cam.nearClip));
        }
        DrawItem it;
        it.key.mesh = mesh;
        it.key.texture = m->mainTexture.get();
        it.key.mode = mode;
        vec2 off = m->textureOffset("_MainTex"), sc = m->textureScale("_MainTex");
        it.key.uv = {off.x, off.y, sc.x, sc.y};
        it.key.wave = it.key.mode == ShaderMode::Grass ? m->getVector("_WaveAndDistance") : vec4(0);
        it.key.fog = m->fog;
        it.renderer = rd;
        it.material = m;
        bool transparent = m->transparent || m->color.a < 1;
        it.distance = transparent ? depthOf((mn + mx) * 0.5f) : -1;
        it.nearest = nearest;
        items.push_back(it);
        const float bright = std::max({m->emission.r, m->emission.g, m->emission.b});
        // Lamps: small, bright, opaque emissive parts.
        const float radius = 0.5f * glm::length(mx - mn);
        if (bright >= 0.5f && radius < 0.8f && !transparent && !v.cam.orthographic) {
            vec3 c = (mn + mx) * 0.5f;
            glows.push_back({c, radius, vec3(m->emission.r, m->emission.g, m->emission.b), glm::length(c - v.camPos)});
        }
        stats.renderersDrawn++;
    }
    // Sky meshes first, then opaque grouped by batch, then transparent far to near.
    auto group = [](const DrawItem& d) { return d.key.mode == ShaderMode::Sky ? 0 : d.distance < 0 ? 1 : 2; };
    std::stable_sort(items.begin(), items.end(), [&](const DrawItem& a, const DrawItem& b) {
        int ga = group(a), gb = group(b);
        if (ga != gb) return ga < gb;
        if (ga == 2) return a.distance > b.distance;
        if (a.key < b.key) return true;
        if (b.key < a.key) return false;
        return ga == 1 && a.nearest < b.nearest;
    });
    // Opaque batches go out nearest first, so the depth test spares the rasteriser most of what
    // lies behind them (the road under the traffic, the hills behind the trees).
    auto opaqueBegin = std::find_if(items.begin(), items.end(), [&](const DrawItem& d) { return group(d) == 1; });
    auto opaqueEnd = std::find_if(opaqueBegin, items.end(), [&](const DrawItem& d) { return group(d) == 2; });
    runs.clear();
    for (auto k = opaqueBegin; k != opaqueEnd;) {
        auto end = std::find_if(k, opaqueEnd, [&](const DrawItem& d) { return !(d.key == k->key); });
        runs.push_back({k->nearest, size_t(k - items.begin()), size_t(end - items.begin())});
        k = end;
    }
    if (runs.size() > 1) {
        std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
        reordered.assign(items.begin(), opaqueBegin);
        for (const Run& r : runs) reordered.insert(reordered.end(), items.begin() + long(r.begin), items.begin() + long(r.end));
        reordered.insert(reordered.end(), opaqueEnd, items.end());
        items.swap(reordered);
    }
}

void GlRenderer::Impl::uploadInstances() {
    instances.clear();
    instances.reserve(items.size());
    for (const DrawItem& it : items) {
        Instance in;
        glm::mat4 m = it.renderer->transform().localToWorld();
        for (int c = 0; c < 4; ++c) in.m[c] = m[c];
        in.color = it.material->color;
        in.emission = it.material->emission;
        // The highlight rides in the emission's alpha: gloss exponent + strength (below 1).
        const Material& mat = *it.material;
        in.emission.a = mat.specular > 0 ? std::floor(std::clamp(mat.gloss, 1.0f, 255.0f)) + std::clamp(mat.specular, 0.0f, 0.99f) : 0.0f;
        instances.push_back(in);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
}

void GlRenderer::Impl::gatherLights(const std::vector<Light*>& lights, LightSet& out) {
    out.dirs = out.points = 0;
    for (const Light* l : lights) {
        vec3 c = vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
        if (l->lightType == LightType::Directional && out.dirs < kMaxDirLights) {
            out.dirDir[out.dirs] = l->transform().forward();
            out.dirCol[out.dirs++] = c;
        } else if (l->lightType == LightType::Point && out.points < kMaxPointLights) {
            out.ptPos[out.points] = vec4(l->transform().position(), std::max(l->range, 1e-3f));
            out.ptCol[out.points++] = c;
        }
    }
}

GLuint GlRenderer::Impl::useVariant(unsigned features, const View& v, const LightSet& lights,
                                    std::vector<GLuint>& prepared) {
    std::string why;
    GLuint prog = meshVariant(int(features), why);
    if (!prog) {
        world.log().once(LogLevel::Error, "mesh-shader:" + std::to_string(features), "a mesh shader did not build: " + why);
        prog = meshProgram;
    }
    glUseProgram(prog);
    if (std::find(prepared.begin(), prepared.end(), prog) != prepared.end()) return prog;
    // The per-camera uniforms, once per program and camera.
    prepared.push_back(prog);
    const RenderSettings& rs = *v.settings;
    glUniformMatrix4fv(loc(prog, "uViewProj"), 1, GL_FALSE, &v.viewProj[0][0]);
    glUniform3f(loc(prog, "uCamPos"), v.camPos.x, v.camPos.y, v.camPos.z);
    glUniform3f(loc(prog, "uAmbient"), rs.ambient.r, rs.ambient.g, rs.ambient.b);
    // A fifth of the ambient again from the sky above (and that much less from below), and a rim
    // of the sun's and the horizon's light.
    glUniform3f(loc(prog, "uSkyLight"), rs.ambient.r * 0.2f, rs.ambient.g * 0.2f, rs.ambient.b * 0.2f);
    vec3 rim = vec3(rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b) * 0.25f;
    if (lights.dirs) rim += lights.dirCol[0] * 0.3f;
    glUniform3f(loc(prog, "uRim"), rim.x, rim.y, rim.z);
    glUniform4f(loc(prog, "uFog"), v.fogFrom, v.fogTo, 1, 0);
    if (v.shadowed) {
        glUniformMatrix4fv(loc(prog, "uShadowMatrix"), 1, GL_FALSE, &shadowMatrix[0][0]);
        const float texel = 1.0f / float(std::max(1, shadowMap.size()));
        glUniform3f(loc(prog, "uShadowTexel"), texel, texel, 0.45f);
    }
    glUniform3f(loc(prog, "uFogColor"), rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    glUniform1i(loc(prog, "uDirCount"), lights.dirs);
    glUniform1i(loc(prog, "uPointCount"), lights.points);
    if (lights.dirs) {
        glUniform3fv(loc(prog, "uDirDir"), lights.dirs, &lights.dirDir[0].x);
        glUniform3fv(loc(prog, "uDirColor"), lights.dirs, &lights.dirCol[0].x);
    }
    if (lights.points) {
        glUniform4fv(loc(prog, "uPointPos"), lights.points, &lights.ptPos[0].x);
        glUniform3fv(loc(prog, "uPointColor"), lights.points, &lights.ptCol[0].x);
    }
    return prog;
}

void GlRenderer::Impl::drawBatches(View& v, const std::vector<Light*>& lightList, FrameStats& stats) {
    if (items.empty()) return;
    uploadInstances();
    LightSet lights;
    gatherLights(lightList, lights);
    if (v.settings->emissiveLightRange > 0 && !v.cam.orthographic)
        addGlowLights(options.emissiveLights, v.settings->emissiveLightRange, lights);
    std::vector<GLuint> prepared;  // variants whose per-camera uniforms are set
    if (v.shadowed) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap.texture());
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    size_t k = 0;
    while (k < items.size()) {
        size_t end = k + 1;
        bool transparent = items[k].distance >= 0;
        while (end < items.size() && items[end].key == items[k].key && (items[end].distance >= 0) == transparent) ++end;
        if (transparent) {
            drawGround(v, stats);
            drawSky(v, stats);
        }
        const BatchKey& key = items[k].key;
        const GpuMesh& gm = gpuMesh(*key.mesh);
        if (gm.twoSided)
            glDisable(GL_CULL_FACE);
        else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(GL_CCW);
        }
        const bool sky = key.mode == ShaderMode::Sky;
        if (transparent || sky) {
            // Sky meshes keep their depth so the gradient fills only around them.
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(transparent ? GL_FALSE : GL_TRUE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        const bool shaded = lit(key.mode);
        unsigned features = (shaded ? kLit : 0u) | (key.texture ? kTex : 0u) | (shaded && lights.points > 0 ? kPoints : 0u) |
                            (key.mode == ShaderMode::Grass ? kGrass : 0u) | (v.fogged && !sky ? kFog : 0u) |
                            (v.shadowed && key.mode == ShaderMode::Standard ? kShadow : 0u);
        GLuint prog = useVariant(features, v, lights, prepared);
        glUniform4f(loc(prog, "uUvTransform"), key.uv.x, key.uv.y, key.uv.z, key.uv.w);
        glUniform4f(loc(prog, "uWave"), key.wave.x, key.wave.y, key.wave.z, key.wave.w);
        glUniform1f(loc(prog, "uFogAmount"), key.fog);
        glBindTexture(GL_TEXTURE_2D, gpuTexture(key.texture));
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        size_t base = k * sizeof(Instance);
        for (GLuint a = 0; a < 6; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + a * 16));
        glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, GLsizei(end - k));
        stats.drawCalls++;
        stats.triangles += int(gm.count / 3 * (end - k));
        k = end;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::drawWorldQuads(const View& v, const std::vector<ParticleSystem*>& particles,
                                      const std::vector<TextMesh*>& texts, FrameStats& stats) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    flat.clear();
    const std::uint32_t mask = v.cam.cullingMask;
    glm::mat4 camWorld = glm::inverse(v.view);
    vec3 right = vec3(camWorld[0]), up = vec3(camWorld[1]);
    // a bottom-left, b bottom-right, c top-right, d top-left; uvA belongs to a, uvC to c.
    auto quad = [&](vec3 a, vec3 b, vec3 c, vec3 d, vec2 uvA, vec2 uvC, Color col) {
        flat.push_back({a, uvA, col});
        flat.push_back({b, {uvC.x, uvA.y}, col});
        flat.push_back({c, uvC, col});
        flat.push_back({a, uvA, col});
        flat.push_back({c, uvC, col});
        flat.push_back({d, {uvA.x, uvC.y}, col});
    };
    for (const ParticleSystem* ps : particles) {
        if (!((mask >> (ps->object().layer() & 31)) & 1u)) continue;
        glm::mat4 toWorld = ps->worldSpace ? glm::mat4(1) : ps->transform().localToWorld();
        for (const auto& p : ps->particles()) {
            float f = p.life > 0 ? p.age / p.life : 1;
            float size = lerp(ps->startSize, ps->endSize, f) * 0.5f;
            Color col = lerp(ps->startColor, ps->endColor, f);
            vec3 c = vec3(toWorld * vec4(p.position, 1));
            vec3 rr = right * size, uu = up * size;
            quad(c - rr - uu, c + rr - uu, c + rr + uu, c - rr + uu, {0, 0}, {1, 1}, col);
        }
    }
    size_t particleVerts = flat.size();
    struct TextDraw {
        GLuint tex;
        size_t first, count;
    };
    std::vector<TextDraw> textDraws;
    for (const TextMesh* t : texts) {
        if (t->text.empty() || !((mask >> (t->object().layer() & 31)) & 1u)) continue;
        glyphs.clear();
        const Texture* atlas = layoutText(world, t->font.get(), t->fontSize, t->text, t->anchor, glyphs);
        if (!atlas || glyphs.empty()) continue;
        glm::mat4 m = t->transform().localToWorld();
        float k = t->characterSize;
        size_t first = flat.size();
        auto at = [&](float x, float y) { return vec3(m * vec4(x * k, y * k, 0, 1)); };
        if (t->outlineColor.a > 0 && t->outlineWidth > 0) {
            Color rim = t->outlineColor;
            rim.a *= t->color.a;  // fades with the text
            for (vec2 d : kOutlineDirections) {
                vec2 o = d * t->outlineWidth;
                for (const GlyphQuad& g : glyphs)
                    quad(at(g.min.x + o.x, g.min.y + o.y), at(g.max.x + o.x, g.min.y + o.y), at(g.max.x + o.x, g.max.y + o.y),
                         at(g.min.x + o.x, g.max.y + o.y), {g.uvMin.x, g.uvMin.y}, {g.uvMax.x, g.uvMax.y}, rim);
            }
        }
        for (const GlyphQuad& g : glyphs)
            quad(at(g.min.x, g.min.y), at(g.max.x, g.min.y), at(g.max.x, g.max.y), at(g.min.x, g.max.y),
                 {g.uvMin.x, g.uvMin.y}, {g.uvMax.x, g.uvMax.y}, t->color);
        textDraws.push_back({gpuTexture(atlas), first, flat.size() - first});
    }
    if (!flat.empty()) {
        uploadFlat();
        drawFlat(FlatMode::Dot, 0, v.viewProj, 0, particleVerts, stats);
        for (const TextDraw& d : textDraws) drawFlat(FlatMode::Glyph, d.tex, v.viewProj, d.first, d.count, stats);
    }
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::addGlowLights(int count, float range, LightSet& out) {
    if (count <= 0 || glows.empty()) return;
    // The nearest first; a lamp counts once however many of its parts glow.
    std::vector<const Glow*> near;
    near.reserve(glows.size());
    for (const Glow& g : glows) near.push_back(&g);
    const size_t n = std::min(near.size(), size_t(count) * 2);
    std::partial_sort(near.begin(), near.begin() + std::ptrdiff_t(n), near.end(),
                      [](const Glow* a, const Glow* b) { return a->distance < b->distance; });
    int added = 0;
    for (size_t k = 0; k < n && added < count && out.points < kMaxPointLights; ++k) {
        const Glow& g = *near[k];
        bool close = false;
        for (int p = 0; p < out.points && !close; ++p) close = glm::length(vec3(out.ptPos[p]) - g.centre) < 1.0f;
        if (close) continue;
        // Just above the lamp, so the ground under it takes the light.
        out.ptPos[out.points] = vec4(g.centre + vec3(0, 0.3f, 0), range);
        out.ptCol[out.points++] = g.color * 1.3f;
        ++added;
    }
}

bool GlRenderer::Impl::drawShadowMap(const Camera& cam, const std::vector<Renderer*>& renderers,
                                     const std::vector<Light*>& lights, FrameStats& stats) {
    if (shadowTried) return shadowLive;
    shadowTried = true;
    shadowLive = false;
    if (!options.shadowMap || cam.orthographic) return false;
    const Light* sun = nullptr;
    for (const Light* l : lights)
        if (l->lightType == LightType::Directional && l->intensity > 0) {
            sun = l;
            break;
        }
    if (!sun) return false;
    // The casters the camera could see, and a sphere around them.
    std::vector<const Renderer*> casters;
    vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Renderer* rd : renderers) {
        if (!rd->castShadows || !((cam.cullingMask >> (rd->object().layer() & 31)) & 1u)) continue;
        if (!dynamic_cast<const MeshRenderer*>(rd)) continue;
        vec3 mn, mx;
        rd->worldBounds(mn, mx);
        lo = glm::min(lo, mn);
        hi = glm::max(hi, mx);
        casters.push_back(rd);
    }
    if (casters.empty() || glm::length(hi - lo) > 60) return false;  // one small group: the rider's bike
    const int size = std::clamp(options.shadowMapSize, 128, 4096);
    if (!shadowMap.prepare(size)) return false;
    const vec3 sunDir = glm::normalize(sun->transform().forward());
    // Wide enough for the shadow a low sun throws beyond the casters.
    const float radius = 0.5f * glm::length(hi - lo) * 2.0f + 1.0f;
    const glm::mat4 lvp = ShadowMap::lightViewProj((lo + hi) * 0.5f, radius, sunDir);
    std::vector<Instance> list;
    list.reserve(casters.size());
    for (const Renderer* rd : casters) {
        Instance in{};
        glm::mat4 m = rd->transform().localToWorld();
        for (int c = 0; c < 4; ++c) in.m[c] = m[c];
        list.push_back(in);
    }
    if (!shadowVbo) glGenBuffers(1, &shadowVbo);
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(), GL_STREAM_DRAW);
    shadowMap.begin(lvp);
    for (size_t k = 0; k < casters.size(); ++k) {
        const GpuMesh& gm = gpuMesh(static_cast<const MeshRenderer*>(casters[k])->meshData());
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
        const size_t base = k * sizeof(Instance);
        for (GLuint a = 0; a < 6; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + a * 16));
        glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, 1);
        stats.drawCalls++;
        stats.triangles += int(gm.count / 3);
    }
    glBindVertexArray(0);
    shadowMap.end();
    glm::mat4 toTexture(0.5f);
    toTexture[3] = vec4(0.5f, 0.5f, 0.5f, 1);
    shadowMatrix = toTexture * lvp;
    shadowLive = true;
    return true;
}

void GlRenderer::Impl::drawGround(View& v, FrameStats& stats) {
    if (!v.groundPending) return;
    v.groundPending = false;
    if (!options.blobShadows || v.cam.orthographic) return;
    const auto& casters = world.graphics().blobShadows();
    if (casters.empty()) return;
    flat.clear();
    const std::uint32_t mask = v.cam.cullingMask;
    Frustum frustum(v.viewProj);
    vec3 sun{0, 1, 0};
    for (const Light* l : world.graphics().lights())
        if (l->lightType == LightType::Directional) {
            sun = l->transform().forward();
            break;
        }
    for (BlobShadow* b : casters) {
        if (!((mask >> (b->object().layer() & 31)) & 1u)) continue;
        vec3 c, hx, hz;
        float alpha = 0;
        if (v.shadowed) {
            // The shadow map draws the casters' own shadows.
            bool mapped = false;
            for (const Renderer* r : b->object().getComponentsInChildren<Renderer>()) mapped = mapped || r->castShadows;
            if (mapped) continue;
        }
        if (!b->place(sun, c, hx, hz, alpha)) continue;
        vec3 ext = glm::abs(hx) + glm::abs(hz);
        if (!frustum.overlaps(c - ext - vec3(0, 0.1f, 0), c + ext + vec3(0, 0.1f, 0))) continue;
        if (v.fogged && glm::length(c - v.camPos) > v.fogTo) continue;
        Color col{0, 0, 0, alpha};
        vec3 a = c - hx - hz, bb = c + hx - hz, cc = c + hx + hz, d = c - hx + hz;
        flat.push_back({a, {0, 0}, col});
        flat.push_back({bb, {1, 0}, col});
        flat.push_back({cc, {1, 1}, col});
        flat.push_back({a, {0, 0}, col});
        flat.push_back({cc, {1, 1}, col});
        flat.push_back({d, {0, 1}, col});
    }
    if (flat.empty()) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Pulled towards the camera so the patch wins over the road it lies on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -2);
    uploadFlat();
    drawFlat(FlatMode::Dot, 0, v.viewProj, 0, flat.size(), stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::drawGlows(const View& v, FrameStats& stats) {
    if (!options.glow || glows.empty()) return;
    const RenderSettings& rs = *v.settings;
    // Halos show most at night: the brighter the ambient light, the fainter they are.
    const float day = std::clamp((rs.ambient.r * 0.3f + rs.ambient.g * 0.59f + rs.ambient.b * 0.11f) * 2.0f, 0.0f, 1.0f);
    const float strength = 0.5f * (1.0f - 0.6f * day);
    glm::mat4 camWorld = glm::inverse(v.view);
    const vec3 right = vec3(camWorld[0]), up = vec3(camWorld[1]);
    flat.clear();
    for (const Glow& g : glows) {
        float fade = 1;
        if (v.fogged) fade = std::clamp((v.fogTo - g.distance) / std::max(v.fogTo - v.fogFrom, 1e-3f), 0.0f, 1.0f);
        if (fade <= 0) continue;
        const float r = std::min(g.radius * 2.2f + 0.25f, 1.2f);
        Color col{g.color.x, g.color.y, g.color.z, strength * fade};
        // Brought towards the camera by its size so the lamp's own faces and the ground under it
        // do not cut it.
        vec3 c = g.centre + glm::normalize(v.camPos - g.centre) * std::min(r, g.distance * 0.5f);
        vec3 rr = right * r, uu = up * r;
        flat.push_back({c - rr - uu, {0, 0}, col});
        flat.push_back({c + rr - uu, {1, 0}, col});
        flat.push_back({c + rr + uu, {1, 1}, col});
        flat.push_back({c - rr - uu, {0, 0}, col});
        flat.push_back({c + rr + uu, {1, 1}, col});
        flat.push_back({c - rr + uu, {0, 1}, col});
    }
    if (flat.empty()) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    uploadFlat();
    drawFlat(FlatMode::Dot, 0, v.viewProj, 0, flat.size(), stats);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawCamera(const Camera& cam, const RenderSettings* settings, const std::vector<Renderer*>& renderers,
                            const std::vector<Light*>& lights, const std::vector<ParticleSystem*>& particles,
                            const std::vector<TextMesh*>& texts, FrameStats& stats) {
    Impl& s = *impl_;
    vec4 r = cam.pixelRect();
    int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y)), vw = int(std::lround(r.z)), vh = int(std::lround(r.w));
    if (vw <= 0 || vh <= 0) return;
    // Perspective views go into the scene target while the frame has one; the interface's
    // orthographic views always into the frame, at full resolution.
    const bool shadowed = s.drawShadowMap(cam, renderers, lights, stats);
    GLuint into = s.fbo;
    if (s.sceneUsed && !s.sceneDone && !cam.orthographic) {
        if (!s.sceneOpen) {
            s.target.clear();
            s.sceneOpen = true;
        }
        into = s.target.framebuffer();
        const float sx = s.target.scaleX(), sy = s.target.scaleY();
        const int x1 = int(std::lround(float(x0 + vw) * sx)), y1 = int(std::lround(float(y0 + vh) * sy));
        x0 = int(std::lround(float(x0) * sx));
        y0 = int(std::lround(float(y0) * sy));
        vw = std::max(1, x1 - x0);
        vh = std::max(1, y1 - y0);
    } else {
        finishScene(stats);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(x0, y0, vw, vh);
    glScissor(x0, y0, vw, vh);
    glEnable(GL_SCISSOR_TEST);

    static const RenderSettings kDefaults;
    Impl::View v{cam};
    v.settings = settings ? settings : &kDefaults;
    // Distance fog belongs to the world's perspective views; an orthographic camera draws the
    // interface's 3D buttons in a pixel-sized space, where "distance" would only wash them out.
    v.fogged = v.settings->fog && !cam.orthographic;
    v.view = cam.viewMatrix();
    const glm::mat4 projection = cam.projectionMatrix();
    v.viewProj = projection * v.view;
    v.camPos = cam.transform().position();
    const float reach = std::isfinite(s.options.drawDistance) ? std::clamp(s.options.drawDistance, 0.1f, 4.0f) : 1.0f;
    v.fogFrom = v.settings->fogStart * reach;
    v.fogTo = v.settings->fogEnd * reach;
    if (!cam.orthographic) v.pixelsPerUnit = 0.5f * float(vh) * projection[1][1];
    if (v.fogged && cam.clearFlags == CameraClear::Skybox) v.fogEnd = v.fogTo;
    v.skyPending = cam.clearFlags == CameraClear::Skybox;
    v.shadowed = shadowed && !cam.orthographic;

    s.clearView(cam, *v.settings);
    s.collect(v, renderers, stats);
    s.drawBatches(v, lights, stats);  // the shadows and sky go in before the first transparent batch
    s.drawGround(v, stats);           // or here, when there was none
    s.drawSky(v, stats);
    s.drawWorldQuads(v, particles, texts, stats);
    s.drawGlows(v, stats);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::finishScene(FrameStats& stats) {
    Impl& s = *impl_;
    if (!s.sceneUsed || s.sceneDone) return;
    s.sceneDone = true;
    if (!s.sceneOpen) return;  // no perspective view this frame
    s.target.resolve(s.fbo, stats);
}

int GlRenderer::sceneSamples() const { return impl_->sceneUsed ? impl_->target.samples() : 0; }
int GlRenderer::sceneWidth() const { return impl_->sceneUsed ? impl_->target.width() : w_; }
int GlRenderer::sceneHeight() const { return impl_->sceneUsed ? impl_->target.height() : h_; }

void GlRenderer::endFrame() {
    Impl& s = *impl_;
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) s.inFlight.push_back(fence);
    // Start the rasteriser on this frame now, while the next one is simulated.
    glFlush();
}

void GlRenderer::drawInterface(const std::vector<DrawBatch2D>& batches, FrameStats& stats) {
    Impl& s = *impl_;
    finishScene(stats);
    if (batches.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, w_, h_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    s.flat.clear();
    for (const DrawBatch2D& b : batches)
        for (const Vertex2D& v : b.triangles) s.flat.push_back({vec3(v.position, 0), v.uv, v.color});
    s.uploadFlat();
    glm::mat4 mvp = glm::mat4(1);
    mvp[0][0] = 2.0f / float(w_);
    mvp[1][1] = 2.0f / float(h_);
    mvp[3][0] = -1;
    mvp[3][1] = -1;
    size_t first = 0, k = 0;
    // Neighbouring batches with the same picture and mode go out in one call.
    while (k < batches.size()) {
        size_t end = k, count = 0;
        while (end < batches.size() && batches[end].texture == batches[k].texture && batches[end].coverage == batches[k].coverage) {
            count += batches[end].triangles.size();
            ++end;
        }
        const DrawBatch2D& b = batches[k];
        FlatMode mode = !b.texture ? FlatMode::Plain : b.coverage ? FlatMode::Glyph : FlatMode::Picture;
        s.drawFlat(mode, b.texture ? s.gpuTexture(b.texture) : 0, mvp, first, count, stats);
        first += count;
        k = end;
    }
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::present(int dw, int dh) {
    Impl& s = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}

void GlRenderer::readFrame(std::vector<std::uint8_t>& rgba) {
    Impl& s = *impl_;
    rgba.assign(size_t(w_) * h_ * 4, 0);
    if (!s.fbo) return;
    std::vector<std::uint8_t> rows(rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = size_t(w_) * 4;
    for (int y = 0; y < h_; ++y) std::copy_n(&rows[size_t(h_ - 1 - y) * stride], stride, &rgba[size_t(y) * stride]);
}

Color GlRenderer::readPixel(int x, int y) {
    Impl& s = *impl_;
    if (!s.fbo || x < 0 || y < 0 || x >= w_ || y >= h_) return Color::black();
    std::uint8_t p[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace ls
