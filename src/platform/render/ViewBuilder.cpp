#include "platform/render/ViewBuilder.h"

#include "platform/Object.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/UiDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ls {

namespace {

// Renderers whose bounds' radius on screen is below this many pixels are not drawn.
constexpr float kSmallestPixels = 0.5f;

ShaderMode shaderMode(const Material& m) {
    if (m.shader == "sky") return ShaderMode::Sky;
    if (m.shader == "grass") return ShaderMode::Grass;
    if (m.unlit || m.shader == "unlit") return ShaderMode::Unlit;
    return ShaderMode::Standard;
}

bool seenBy(const Camera& cam, const Object& o) { return (cam.cullingMask >> (o.layer() & 31)) & 1u; }

Instance instanceOf(const glm::mat4& m, const Material& mat) {
    Instance in;
    for (int c = 0; c < 4; ++c) in.m[c] = m[c];
    in.color = mat.color;
    in.emission = mat.emission;
    // The highlight rides in the emission's alpha: gloss exponent + strength (below 1).
    in.emission.a = mat.specular > 0 ? std::floor(std::clamp(mat.gloss, 1.0f, 255.0f)) + std::clamp(mat.specular, 0.0f, 0.99f) : 0.0f;
    return in;
}

// a bottom-left, b bottom-right, c top-right, d top-left; uvA belongs to a, uvC to c.
void quad(std::vector<FlatVertex>& out, vec3 a, vec3 b, vec3 c, vec3 d, vec2 uvA, vec2 uvC, Color col) {
    out.push_back({a, uvA, col});
    out.push_back({b, {uvC.x, uvA.y}, col});
    out.push_back({c, uvC, col});
    out.push_back({a, uvA, col});
    out.push_back({c, uvC, col});
    out.push_back({d, {uvA.x, uvC.y}, col});
}

}  // namespace

ViewBuilder::ViewBuilder(World& world) : world_(world) {}
ViewBuilder::~ViewBuilder() = default;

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

void ViewBuilder::build(const Camera& cam, const FrameScene& scene, const RenderOptions& options, int viewportHeight,
                        ViewInput& v, FrameStats& stats) {
    static const RenderSettings kDefaults;
    const RenderSettings& rs = scene.settings ? *scene.settings : kDefaults;
    v.pixelRect = cam.pixelRect();
    v.orthographic = cam.orthographic;
    v.clearFlags = cam.clearFlags;
    v.backgroundColor = cam.backgroundColor;
    v.look = {rs.ambient, rs.fogColor, rs.skyTop, rs.skyHorizon, rs.skyBottom, rs.emissiveLightRange};
    // Distance fog belongs to the world's perspective views; an orthographic camera draws the
    // interface's 3D buttons in a pixel-sized space, where "distance" would only wash them out.
    v.fogged = rs.fog && !cam.orthographic;
    v.view = cam.viewMatrix();
    const glm::mat4 projection = cam.projectionMatrix();
    v.viewProj = projection * v.view;
    v.camPos = cam.transform().position();
    const float reach = std::isfinite(options.drawDistance) ? std::clamp(options.drawDistance, 0.1f, 4.0f) : 1.0f;
    v.fogFrom = rs.fogStart * reach;
    v.fogTo = rs.fogEnd * reach;
    // Screen pixels per world unit at one unit from the camera, for the level of detail (0 for
    // orthographic views, which always draw the finest).
    const float pixelsPerUnit = cam.orthographic ? 0.0f : 0.5f * float(viewportHeight) * projection[1][1];
    // Beyond this distance a fully fogged renderer is all fog colour, next to nothing against the
    // sky behind it: it is not drawn. (Over a solid background it would stand out.)
    const float fogEnd = v.fogged && cam.clearFlags == CameraClear::Skybox ? v.fogTo : std::numeric_limits<float>::infinity();
    v.skyPending = cam.clearFlags == CameraClear::Skybox;

    collect(cam, *scene.renderers, pixelsPerUnit, fogEnd, v, stats);
    gatherLights(*scene.lights, v.lights);
    placeBlobs(cam, scene, options, v);
    worldQuads(cam, scene, v);
}

void ViewBuilder::collect(const Camera& cam, const std::vector<Renderer*>& renderers, float pixelsPerUnit, float fogEnd,
                          ViewInput& v, FrameStats& stats) {
    Frustum frustum(v.viewProj);
    // How far a translucent face sits from the camera, for drawing far to near. An orthographic
    // view looks along parallel rays, so what counts there is the depth along the view axis: by
    // straight-line distance, a face off to the side would sort behind a deeper one in the middle.
    // (Never below zero: a negative distance marks an opaque item.)
    auto depthOf = [&](vec3 centre) {
        if (cam.orthographic) return std::max(0.0f, (v.view * vec4(centre, 1)).z);
        return glm::length(centre - v.camPos);
    };
    std::vector<DrawItem>& items = v.items;
    items.clear();
    v.glows.clear();
    for (const Renderer* rd : renderers) {
        if (!seenBy(cam, rd->object())) continue;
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
        if (nearest > fogEnd && m->fog >= 1 && mode != ShaderMode::Sky) continue;
        // Smaller on screen than a pixel: it would colour next to nothing (a wing mirror far ahead).
        if (pixelsPerUnit > 0 && mode != ShaderMode::Sky &&
            glm::length(mx - mn) * 0.5f * pixelsPerUnit < kSmallestPixels * std::max(nearest, cam.nearClip))
            continue;
        const glm::mat4 toWorld = rd->transform().localToWorld();
        const Mesh* mesh = &mr->meshData();
        if (!mesh->lods.empty() && pixelsPerUnit > 0) {
            // The radius of the curves on screen, seen from the nearest point of the bounds.
            float radius = 0;
            for (int a = 0; a < 3; ++a) radius = std::max(radius, mesh->curveRadius[a] * glm::length(vec3(toWorld[a])));
            mesh = &mesh->forScreenRadius(radius * pixelsPerUnit / std::max(nearest, cam.nearClip));
        }
        DrawItem it;
        it.key.mesh = mesh;
        it.key.texture = m->mainTexture.get();
        it.key.mode = mode;
        vec2 off = m->textureOffset("_MainTex"), sc = m->textureScale("_MainTex");
        it.key.uv = {off.x, off.y, sc.x, sc.y};
        it.key.wave = it.key.mode == ShaderMode::Grass ? m->getVector("_WaveAndDistance") : vec4(0);
        it.key.fog = m->fog;
        it.instance = instanceOf(toWorld, *m);
        bool transparent = m->transparent || m->color.a < 1;
        it.distance = transparent ? depthOf((mn + mx) * 0.5f) : -1;
        it.nearest = nearest;
        it.lo = mn;
        it.hi = mx;
        if (mode == ShaderMode::Grass) {
            // Swaying tips leave the bounds by up to the bend (the shader's default when unset).
            const float sway = std::max(std::abs(it.key.wave.z), 0.15f);
            it.lo -= vec3(sway);
            it.hi += vec3(sway);
        }
        items.push_back(it);
        const float bright = std::max({m->emission.r, m->emission.g, m->emission.b});
        // Lamps: small, bright, opaque emissive parts.
        const float radius = 0.5f * glm::length(mx - mn);
        if (bright >= 0.5f && radius < 0.8f && !transparent && !cam.orthographic) {
            vec3 c = (mn + mx) * 0.5f;
            v.glows.push_back({c, radius, vec3(m->emission.r, m->emission.g, m->emission.b), glm::length(c - v.camPos)});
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
    runs_.clear();
    for (auto k = opaqueBegin; k != opaqueEnd;) {
        auto end = std::find_if(k, opaqueEnd, [&](const DrawItem& d) { return !(d.key == k->key); });
        runs_.push_back({k->nearest, size_t(k - items.begin()), size_t(end - items.begin())});
        k = end;
    }
    if (runs_.size() > 1) {
        std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
        reordered_.assign(items.begin(), opaqueBegin);
        for (const Run& r : runs_) reordered_.insert(reordered_.end(), items.begin() + long(r.begin), items.begin() + long(r.end));
        reordered_.insert(reordered_.end(), opaqueEnd, items.end());
        items.swap(reordered_);
    }
}

void ViewBuilder::gatherLights(const std::vector<Light*>& lights, LightSet& out) {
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

void ViewBuilder::shadowCasters(const Camera& cam, const FrameScene& scene, const RenderOptions& options, ShadowInput& out) {
    out.wanted = false;
    out.casters.clear();
    if (!options.shadowMap || cam.orthographic) return;
    const Light* sun = nullptr;
    for (const Light* l : *scene.lights)
        if (l->lightType == LightType::Directional && l->intensity > 0) {
            sun = l;
            break;
        }
    if (!sun) return;
    // The casters the camera could see, and a box around them.
    vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Renderer* rd : *scene.renderers) {
        if (!rd->castShadows || !seenBy(cam, rd->object())) continue;
        const auto* mr = dynamic_cast<const MeshRenderer*>(rd);
        if (!mr) continue;
        vec3 mn, mx;
        rd->worldBounds(mn, mx);
        lo = glm::min(lo, mn);
        hi = glm::max(hi, mx);
        out.casters.push_back({&mr->meshData(), rd->transform().localToWorld()});
    }
    if (out.casters.empty() || glm::length(hi - lo) > 60) return;  // one small group: the rider's bike
    out.sunDir = glm::normalize(sun->transform().forward());
    out.lo = lo;
    out.hi = hi;
    out.wanted = true;
}

void ViewBuilder::placeBlobs(const Camera& cam, const FrameScene& scene, const RenderOptions& options, ViewInput& v) {
    v.blobs.clear();
    v.blobMapped.clear();
    if (!options.blobShadows || cam.orthographic || scene.blobs->empty()) return;
    Frustum frustum(v.viewProj);
    vec3 sun{0, 1, 0};
    for (const Light* l : *scene.lights)
        if (l->lightType == LightType::Directional) {
            sun = l->transform().forward();
            break;
        }
    for (BlobShadow* b : *scene.blobs) {
        if (!seenBy(cam, b->object())) continue;
        vec3 c, hx, hz;
        float alpha = 0;
        // Where the shadow map draws the casters' own shadows, the backend leaves these out.
        bool mapped = false;
        if (options.shadowMap)
            for (const Renderer* r : b->object().getComponentsInChildren<Renderer>()) mapped = mapped || r->castShadows;
        if (!b->place(sun, c, hx, hz, alpha)) continue;
        vec3 ext = glm::abs(hx) + glm::abs(hz);
        if (!frustum.overlaps(c - ext - vec3(0, 0.1f, 0), c + ext + vec3(0, 0.1f, 0))) continue;
        if (v.fogged && glm::length(c - v.camPos) > v.fogTo) continue;
        quad(v.blobs, c - hx - hz, c + hx - hz, c + hx + hz, c - hx + hz, {0, 0}, {1, 1}, Color{0, 0, 0, alpha});
        v.blobMapped.push_back(mapped);
    }
}

void ViewBuilder::worldQuads(const Camera& cam, const FrameScene& scene, ViewInput& v) {
    v.quads.clear();
    v.texts.clear();
    glm::mat4 camWorld = glm::inverse(v.view);
    vec3 right = vec3(camWorld[0]), up = vec3(camWorld[1]);
    for (const ParticleSystem* ps : *scene.particles) {
        if (!seenBy(cam, ps->object())) continue;
        glm::mat4 toWorld = ps->worldSpace ? glm::mat4(1) : ps->transform().localToWorld();
        for (const auto& p : ps->particles()) {
            float f = p.life > 0 ? p.age / p.life : 1;
            float size = lerp(ps->startSize, ps->endSize, f) * 0.5f;
            Color col = lerp(ps->startColor, ps->endColor, f);
            vec3 c = vec3(toWorld * vec4(p.position, 1));
            vec3 rr = right * size, uu = up * size;
            quad(v.quads, c - rr - uu, c + rr - uu, c + rr + uu, c - rr + uu, {0, 0}, {1, 1}, col);
        }
    }
    v.particleVertices = v.quads.size();
    for (const TextMesh* t : *scene.texts) {
        if (t->text.empty() || !seenBy(cam, t->object())) continue;
        const bool outlined = t->outlineColor.a > 0 && t->outlineWidth > 0;
        // The rim is baked into the atlas beside the glyphs: one quad under each glyph.
        const Texture* atlas = layoutText(world_, t->font.get(), t->fontSize, t->text, t->anchor, glyphs_, t->outlineWidth,
                                          outlined ? &rims_ : nullptr);
        if (!atlas || glyphs_.empty()) continue;
        glm::mat4 m = t->transform().localToWorld();
        float k = t->characterSize;
        size_t first = v.quads.size();
        auto at = [&](float x, float y) { return vec3(m * vec4(x * k, y * k, 0, 1)); };
        auto put = [&](const std::vector<GlyphQuad>& glyphs, Color c) {
            for (const GlyphQuad& g : glyphs)
                quad(v.quads, at(g.min.x, g.min.y), at(g.max.x, g.min.y), at(g.max.x, g.max.y), at(g.min.x, g.max.y),
                     {g.uvMin.x, g.uvMin.y}, {g.uvMax.x, g.uvMax.y}, c);
        };
        if (outlined) {
            Color rim = t->outlineColor;
            rim.a *= t->color.a;  // fades with the text
            put(rims_, rim);
        }
        put(glyphs_, t->color);
        v.texts.push_back({atlas, first, v.quads.size() - first});
    }
}

}  // namespace ls
