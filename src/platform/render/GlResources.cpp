// The GL backend's resources: programs built from the embedded shaders, meshes and textures on
// the GPU (made on first use, remade when their version changes), and the flat vertex buffer.
#include "platform/render/GlRendererImpl.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Mesh.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <string>

namespace ls {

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

void GlRenderer::Impl::releaseAll() {
    for (auto& [m, g] : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &whiteTex);
    glDeleteBuffers(1, &instanceVbo);
    if (shadowVbo) glDeleteBuffers(1, &shadowVbo);
    glDeleteBuffers(1, &flatVbo);
    glDeleteVertexArrays(1, &flatVao);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colorRb);
    glDeleteRenderbuffers(1, &depthRb);
    for (auto& [flags, p] : meshVariants) glDeleteProgram(p);
    for (GLuint p : flatPrograms) glDeleteProgram(p);
    glDeleteProgram(skyProgram);
    for (GLsync f : inFlight) glDeleteSync(f);
}

GLint GlRenderer::Impl::loc(GLuint program, const char* name) {
    auto& cache = uniformCache[program];
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    GLint l = glGetUniformLocation(program, name);
    cache[name] = l;
    return l;
}

GLuint GlRenderer::Impl::meshVariant(int flags, std::string& error) {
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

const GpuMesh& GlRenderer::Impl::gpuMesh(const Mesh& m) {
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

// GL_EXT_texture_filter_anisotropic's names (core in GL 4.6; the ES and web headers lack them).
constexpr GLenum kTextureMaxAnisotropy = 0x84FE, kMaxTextureMaxAnisotropy = 0x84FF;
constexpr float kAnisotropyCap = 8;  // beyond 8 samples the road and facades look no sharper

// The driver's anisotropy limit, capped; 1 when it has no anisotropic filtering, or has it only in
// software: a software rasteriser (llvmpipe and its kin) filters every tap on the CPU, which made a
// city frame three to four times slower there, while a GPU does it nearly for free. Asked once, with
// the context current (every context this process makes is on the same driver).
static float maxAnisotropy() {
    static const float value = [] {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string name = renderer ? renderer : "";
        for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
            if (name.find(software) != std::string::npos) return 1.0f;
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint k = 0; k < count; ++k) {
            const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(k)));
            if (name && (std::string(name) == "GL_EXT_texture_filter_anisotropic" ||
                         std::string(name) == "GL_ARB_texture_filter_anisotropic")) {
                GLfloat most = 1;
                glGetFloatv(kMaxTextureMaxAnisotropy, &most);
                return std::min(most, kAnisotropyCap);
            }
        }
        return 1.0f;
    }();
    return value;
}

GLuint GlRenderer::Impl::gpuTexture(const Texture* t) {
    if (!t || t->width <= 0 || t->height <= 0) return whiteTex;
    if (t->painter) const_cast<Texture*>(t)->paintPending();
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
    // Tiling pictures (facades, ground, road) are seen at a slant and far off: they get a mip
    // chain and, where the driver has it, anisotropic filtering, so distant windows blur instead
    // of shimmering. Close up a hard-edged one still looks hard-edged (the magnifying filter).
    const bool mips = t->repeat && !alphaOnly;
    if (mips && (!current || fresh)) glGenerateMipmap(GL_TEXTURE_2D);
    if (fresh || g.repeat != t->repeat || g.smooth != t->smooth) {
        GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE, filter = t->smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Within the nearest mip level, not blended between two: half the taps of trilinear
        // filtering, which a software rasteriser pays for on every facade and the road, and the
        // shimmer is gone all the same.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        !mips ? filter : t->smooth ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // Not for hard-edged pictures: some drivers (llvmpipe) filter anisotropically close up too,
        // which would soften the edges the nearest magnifying filter keeps.
        if (mips && maxAnisotropy() > 1)
            glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, t->smooth ? maxAnisotropy() : 1.0f);
        g.repeat = t->repeat;
        g.smooth = t->smooth;
    }
    const_cast<Texture*>(t)->gpuId = g.id;
    return g.id;
}

void GlRenderer::Impl::drawFlat(FlatMode mode, GLuint tex, const glm::mat4& mvp, size_t first, size_t count, FrameStats& stats) {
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

void GlRenderer::Impl::uploadFlat() {
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(flat.size() * sizeof(FlatVertex)), flat.data(), GL_STREAM_DRAW);
}

void GlRenderer::Impl::instanceAttributes(GLuint buffer, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const size_t base = first * sizeof(Instance);
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + a * 16));
}

}  // namespace ls
