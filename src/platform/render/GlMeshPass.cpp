// The mesh pass of a view: its clear, the instanced batches of mesh renderers with their lights
// and fog, and the sky gradient behind them.
#include "platform/render/GlRendererImpl.h"
#include "platform/render/Mesh.h"

#include <algorithm>

namespace ls {

void GlRenderer::Impl::clearView(const ViewInput& in) {
    glDepthMask(GL_TRUE);
    switch (in.clearFlags) {
        case CameraClear::SolidColor:
            glClearColor(in.backgroundColor.r, in.backgroundColor.g, in.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Skybox:
            glClearColor(in.look.skyHorizon.r, in.look.skyHorizon.g, in.look.skyHorizon.b, 1);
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
    const SceneLook& rs = v.in.look;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram);
    glm::mat4 inv = glm::inverse(v.in.viewProj);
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

GLuint GlRenderer::Impl::useVariant(unsigned features, const View& v, const LightSet& lights,
                                    std::vector<GLuint>& prepared) {
    std::string why;
    GLuint prog = meshVariant(int(features), why);
    if (!prog) {
        log.once(LogLevel::Error, "mesh-shader:" + std::to_string(features), "a mesh shader did not build: " + why);
        prog = meshProgram;
    }
    glUseProgram(prog);
    if (std::find(prepared.begin(), prepared.end(), prog) != prepared.end()) return prog;
    // The per-camera uniforms, once per program and camera.
    prepared.push_back(prog);
    const ViewInput& in = v.in;
    const SceneLook& rs = in.look;
    glUniformMatrix4fv(loc(prog, "uViewProj"), 1, GL_FALSE, &in.viewProj[0][0]);
    glUniform3f(loc(prog, "uCamPos"), in.camPos.x, in.camPos.y, in.camPos.z);
    glUniform3f(loc(prog, "uAmbient"), rs.ambient.r, rs.ambient.g, rs.ambient.b);
    // A fifth of the ambient again from the sky above (and that much less from below), and a rim
    // of the sun's and the horizon's light.
    glUniform3f(loc(prog, "uSkyLight"), rs.ambient.r * 0.2f, rs.ambient.g * 0.2f, rs.ambient.b * 0.2f);
    vec3 rim = vec3(rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b) * 0.25f;
    if (lights.dirs) rim += lights.dirCol[0] * 0.3f;
    glUniform3f(loc(prog, "uRim"), rim.x, rim.y, rim.z);
    glUniform4f(loc(prog, "uFog"), in.fogFrom, in.fogTo, 1, 0);
    if (v.shadowed) {
        glUniformMatrix4fv(loc(prog, "uShadowMatrix"), 1, GL_FALSE, &shadowMatrix[0][0]);
        const float texel = 1.0f / float(std::max(1, shadowMap.size()));
        glUniform3f(loc(prog, "uShadowTexel"), texel, texel, 0.45f);
    }
    glUniform3f(loc(prog, "uFogColor"), rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    glUniform1i(loc(prog, "uDirCount"), lights.dirs);
    if (lights.dirs) {
        glUniform3fv(loc(prog, "uDirDir"), lights.dirs, &lights.dirDir[0].x);
        glUniform3fv(loc(prog, "uDirColor"), lights.dirs, &lights.dirCol[0].x);
    }
    return prog;
}

unsigned GlRenderer::Impl::pointsReaching(const DrawItem& item, const LightSet& lights) {
    unsigned mask = 0;
    for (int p = 0; p < lights.points; ++p) {
        // A light adds nothing from its range on; a hair more keeps rounding on the safe side.
        const vec3 at = vec3(lights.ptPos[p]);
        const float reach = lights.ptPos[p].w * 1.001f + 0.01f;
        const vec3 gap = glm::max(glm::max(item.lo - at, at - item.hi), vec3(0));
        if (glm::dot(gap, gap) < reach * reach) mask |= 1u << p;
    }
    return mask;
}

void GlRenderer::Impl::usePoints(GLuint prog, unsigned mask, const LightSet& lights) {
    // The lights of the mask in their order, so each pixel sums the same terms as with them all.
    vec4 pos[kMaxPointLights];
    vec3 col[kMaxPointLights];
    int n = 0;
    for (int p = 0; p < lights.points; ++p)
        if (mask & (1u << p)) {
            pos[n] = lights.ptPos[p];
            col[n++] = lights.ptCol[p];
        }
    glUniform1i(loc(prog, "uPointCount"), n);
    glUniform4fv(loc(prog, "uPointPos"), n, &pos[0].x);
    glUniform3fv(loc(prog, "uPointColor"), n, &col[0].x);
}

void GlRenderer::Impl::drawBatches(View& v, FrameStats& stats) {
    const std::vector<DrawItem>& items = v.in.items;
    if (items.empty()) return;
    instances.clear();
    instances.reserve(items.size());
    for (const DrawItem& it : items) instances.push_back(it.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
    LightSet lights = v.in.lights;
    if (v.in.look.emissiveLightRange > 0 && !v.in.orthographic)
        addGlowLights(v.in.glows, options.emissiveLights, v.in.look.emissiveLightRange, lights);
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
        const unsigned features = (shaded ? kLit : 0u) | (key.texture ? kTex : 0u) | (key.mode == ShaderMode::Grass ? kGrass : 0u) |
                                  (v.in.fogged && !sky ? kFog : 0u) | (v.shadowed && key.mode == ShaderMode::Standard ? kShadow : 0u);
        // Point lights reach a few metres: only the instances within a light's range take it, in
        // runs of the same lights, and the rest are drawn by the program without them (per pixel,
        // a light is the dearest part of the shader on a software rasteriser).
        lightMasks.clear();
        for (size_t i = k; i < end; ++i) lightMasks.push_back(shaded ? pointsReaching(items[i], lights) : 0u);
        bool bound = false;
        for (size_t first = k; first < end;) {
            const unsigned mask = lightMasks[first - k];
            size_t last = first + 1;
            while (last < end && lightMasks[last - k] == mask) ++last;
            GLuint prog = useVariant(features | (mask ? kPoints : 0u), v, lights, prepared);
            glUniform4f(loc(prog, "uUvTransform"), key.uv.x, key.uv.y, key.uv.z, key.uv.w);
            glUniform4f(loc(prog, "uWave"), key.wave.x, key.wave.y, key.wave.z, key.wave.w);
            glUniform1f(loc(prog, "uFogAmount"), key.fog);
            if (mask) usePoints(prog, mask, lights);
            if (!bound) {
                glBindTexture(GL_TEXTURE_2D, gpuTexture(key.texture));
                glBindVertexArray(gm.vao);
                bound = true;
            }
            instanceAttributes(instanceVbo, first);
            glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, GLsizei(last - first));
            stats.drawCalls++;
            stats.triangles += int(gm.count / 3 * (last - first));
            first = last;
        }
        k = end;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::addGlowLights(const std::vector<Glow>& glows, int count, float range, LightSet& out) {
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

}  // namespace ls
