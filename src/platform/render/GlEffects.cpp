// The effect passes of a view: the sun's shadow map (once a frame), blob shadows on the ground,
// particles and texts in the world, and the soft halos of lamps.
#include "platform/render/GlRendererImpl.h"
#include "platform/render/Mesh.h"

#include <algorithm>

namespace ls {

bool GlRenderer::Impl::drawShadowMap(const ShadowInput* shadow, FrameStats& stats) {
    if (shadowTried) return shadowLive;
    shadowTried = true;
    shadowLive = false;
    if (!shadow || !shadow->wanted) return false;
    const int size = std::clamp(options.shadowMapSize, 128, 4096);
    if (!shadowMap.prepare(size)) return false;
    const vec3 lo = shadow->lo, hi = shadow->hi;
    // Wide enough for the shadow a low sun throws beyond the casters.
    const float radius = 0.5f * glm::length(hi - lo) * 2.0f + 1.0f;
    const glm::mat4 lvp = ShadowMap::lightViewProj((lo + hi) * 0.5f, radius, shadow->sunDir);
    std::vector<Instance> list;
    list.reserve(shadow->casters.size());
    for (const ShadowInput::Caster& c : shadow->casters) {
        Instance in{};
        for (int k = 0; k < 4; ++k) in.m[k] = c.toWorld[k];
        list.push_back(in);
    }
    if (!shadowVbo) glGenBuffers(1, &shadowVbo);
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(), GL_STREAM_DRAW);
    shadowMap.begin(lvp);
    for (size_t k = 0; k < shadow->casters.size(); ++k) {
        const GpuMesh& gm = gpuMesh(*shadow->casters[k].mesh);
        glBindVertexArray(gm.vao);
        instanceAttributes(shadowVbo, k);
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
    const ViewInput& in = v.in;
    flat.clear();
    for (size_t k = 0; k < in.blobMapped.size(); ++k) {
        // The shadow map draws the casters' own shadows.
        if (v.shadowed && in.blobMapped[k]) continue;
        flat.insert(flat.end(), in.blobs.begin() + std::ptrdiff_t(k * 6), in.blobs.begin() + std::ptrdiff_t(k * 6 + 6));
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
    drawFlat(FlatMode::Dot, 0, in.viewProj, 0, flat.size(), stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::drawWorldQuads(const View& v, FrameStats& stats) {
    const ViewInput& in = v.in;
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!in.quads.empty()) {
        flat.assign(in.quads.begin(), in.quads.end());
        // Each atlas as it is now, after every text of the view was laid out.
        std::vector<GLuint> atlases;
        atlases.reserve(in.texts.size());
        for (const TextRun& t : in.texts) atlases.push_back(gpuTexture(t.atlas));
        uploadFlat();
        drawFlat(FlatMode::Dot, 0, in.viewProj, 0, in.particleVertices, stats);
        for (size_t k = 0; k < in.texts.size(); ++k)
            drawFlat(FlatMode::Glyph, atlases[k], in.viewProj, in.texts[k].first, in.texts[k].count, stats);
    }
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::drawGlows(const View& v, FrameStats& stats) {
    const ViewInput& in = v.in;
    if (!options.glow || in.glows.empty()) return;
    const SceneLook& rs = in.look;
    // Halos show most at night: the brighter the ambient light, the fainter they are.
    const float day = std::clamp((rs.ambient.r * 0.3f + rs.ambient.g * 0.59f + rs.ambient.b * 0.11f) * 2.0f, 0.0f, 1.0f);
    const float strength = 0.5f * (1.0f - 0.6f * day);
    glm::mat4 camWorld = glm::inverse(in.view);
    const vec3 right = vec3(camWorld[0]), up = vec3(camWorld[1]);
    flat.clear();
    for (const Glow& g : in.glows) {
        float fade = 1;
        if (in.fogged) fade = std::clamp((in.fogTo - g.distance) / std::max(in.fogTo - in.fogFrom, 1e-3f), 0.0f, 1.0f);
        if (fade <= 0) continue;
        const float r = std::min(g.radius * 2.2f + 0.25f, 1.2f);
        Color col{g.color.x, g.color.y, g.color.z, strength * fade};
        // Brought towards the camera by its size so the lamp's own faces and the ground under it
        // do not cut it.
        vec3 c = g.centre + glm::normalize(in.camPos - g.centre) * std::min(r, g.distance * 0.5f);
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
    drawFlat(FlatMode::Dot, 0, in.viewProj, 0, flat.size(), stats);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

}  // namespace ls
