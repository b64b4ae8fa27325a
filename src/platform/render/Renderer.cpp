/*
 * Builds materials from JSON, gives renderers private copies of them, answers visibility queries
 * and turns a mesh name into geometry with world bounds. A renderer draws its shared material
 * until something asks for its own; from then on the copy is what is drawn. Visibility rests on
 * the graphics service's pass count, noted on enabling, and on a flag that is trusted only for
 * objects with live behaviours. Bounds go through the same cached mesh lookup as `meshData`, so
 * they match the fallback box when a name is unknown.
 */
#include "platform/render/Renderer.h"

#include "platform/DataFiles.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/ColorJson.h"
#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"

#include <nlohmann/json.hpp>


namespace ls {

// --- Material --------------------------------------------------------------------------------------

vec2 Material::textureOffset(const std::string& p) const {
    // Looked up with find, since operator[] would insert an entry and cannot be used on a const
    // map.
    auto it = offsets.find(p);
    return it == offsets.end() ? vec2(0) : it->second;
}
vec2 Material::textureScale(const std::string& p) const {
    // An unset scale reads as one, not zero, which would collapse the texture to a single point.
    auto it = scales.find(p);
    return it == scales.end() ? vec2(1) : it->second;
}
vec4 Material::getVector(const std::string& p) const {
    auto it = vectors.find(p);
    return it == vectors.end() ? vec4(0) : it->second;
}

// Strict: the first bad value or unknown key drops the whole material, so callers never get a
// half-read one. Keys left out keep the defaults, so `{}` gives a plain material. `error` may be
// null and is written only on failure.
std::shared_ptr<Material> Material::fromDefinition(const std::string& text, Assets& assets, std::string* error) {
    auto bad = [&](const std::string& why) -> std::shared_ptr<Material> {
        if (error) *error = why;
        return nullptr;
    };
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return bad("a material definition is a JSON object");
    auto m = std::make_shared<Material>();
    for (auto& [key, v] : j.items()) {
        if (key == "color") {
            if (!readColor(v, m->color)) return bad("\"color\" must be a colour");
        } else if (key == "emission") {
            if (!readColor(v, m->emission)) return bad("\"emission\" must be a colour");
        } else if (key == "texture" || key == "mainTexture") {
            if (v.is_string()) {
                m->mainTexture = assets.get<Texture>(v.get<std::string>());
                if (!m->mainTexture) return bad("no texture \"" + v.get<std::string>() + "\"");
            } else if (v.is_object()) {
                // An inline texture is turned back into text because the texture parser takes
                // text; its own reason for failing is passed on unchanged.
                std::string why;
                m->mainTexture = Texture::fromDefinition(v.dump(), &why);
                if (!m->mainTexture) return bad(why);
            } else if (!v.is_null())
                return bad("\"texture\" must be a texture name or definition");
        } else if (key == "transparent") {
            if (!v.is_boolean()) return bad("\"transparent\" must be true or false");
            m->transparent = v.get<bool>();
        } else if (key == "fog") {
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) return bad("\"fog\" must be a number from 0 to 1");
            m->fog = v.get<float>();
        } else if (key == "specular") {
            if (!v.is_number() || !(v.get<double>() >= 0) || v.get<double>() > 1)
                return bad("\"specular\" must be a number from 0 to 1");
            m->specular = v.get<float>();
        } else if (key == "gloss") {
            if (!v.is_number() || !(v.get<double>() >= 1) || v.get<double>() > 255)
                return bad("\"gloss\" must be a number from 1 to 255");
            m->gloss = v.get<float>();
        } else if (key == "unlit") {
            if (!v.is_boolean()) return bad("\"unlit\" must be true or false");
            m->unlit = v.get<bool>();
        } else if (key == "shader") {
            // A value that is not a string becomes "", which fails the name check below, so one
            // message covers both mistakes.
            std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s != "standard" && s != "unlit" && s != "grass" && s != "sky")
                return bad("\"shader\" must be \"standard\", \"unlit\", \"grass\" or \"sky\"");
            m->shader = s;
        } else if (key == "offsets" || key == "scales") {
            if (!v.is_object()) return bad("\"" + key + "\" maps texture properties to [x, y]");
            for (auto& [prop, xy] : v.items()) {
                vec2 p;
                if (!readVec2(xy, p)) return bad("\"" + key + "." + prop + "\" must be [x, y]");
                (key == "offsets" ? m->offsets : m->scales)[prop] = p;
            }
        } else if (key == "vectors") {
            if (!v.is_object()) return bad("\"vectors\" maps properties to [x, y, z, w]");
            for (auto& [prop, xyzw] : v.items()) {
                vec4 p;
                if (!readVec4(xyzw, p)) return bad("\"vectors." + prop + "\" must be [x, y, z, w]");
                m->vectors[prop] = p;
            }
        } else {
            // Rejecting unknown keys makes a misspelt one show up instead of quietly leaving a
            // default in place.
            return bad("unknown material key \"" + key + "\"");
        }
    }
    return m;
}

void Material::registerLoader(Assets& assets) {
    // The loader keeps a reference to `assets`, which must outlive it. No error string is passed
    // on, so a missing file and a bad definition both come back as nullptr.
    assets.registerLoader("material", [&assets](const std::string& name) -> std::shared_ptr<Asset> {
        // The name becomes part of a path: "bike/red" reads materials/bike/red.json. Empty names,
        // a leading slash and any ".." are refused.
        if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') return nullptr;
        std::string text;
        if (!readDataFile(assets.root(), "materials/" + name + ".json", text)) return nullptr;
        return fromDefinition(text, assets);
    });
}

// --- Renderer --------------------------------------------------------------------------------------

LS_REGISTER_ABSTRACT(Renderer, Component)
void Renderer::reflect(TypeBuilder<Renderer>& t) {
    // The field is bound to the shared material; a renderer's own copy is not reflected.
    t.field("material", &Renderer::sharedMaterial).field("castShadows", &Renderer::castShadows);
}

Material& Renderer::material() {
    // The copy is made once, so later changes to the shared material no longer reach this
    // renderer. The texture itself is still shared, as only its pointer is copied.
    if (!instance_) instance_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    return *instance_;
}

Color Renderer::tint() const {
    const Material* m = drawnMaterial();
    return m ? m->color : Color::white();
}
// Goes through the own copy, so other renderers using the same shared material keep their colour.
void Renderer::setTint(Color c) { material().color = c; }

void Renderer::onEnable() {
    visible_ = false;
    Graphics& g = world().graphics();
    // If 7 passes have run by now, `isVisible` stays false until the count reaches 8.
    enabledAtPass_ = g.visibilityPasses();
    g.add(*this);
}
bool Renderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    // Not seen before the first pass since it was enabled.
    if (world().graphics().visibilityPasses() <= enabledAtPass_) return false;
    // The stored flag is kept up to date only for objects with live behaviours; for the rest it
    // would be stale, so the cameras are asked now.
    if (object().hasLiveBehaviours()) return visible_;
    return world().graphics().seenByAnyCamera(*this);
}

void Renderer::onDisable() {
    world().graphics().remove(*this);
    visible_ = false;
}

// --- MeshRenderer ----------------------------------------------------------------------------------

LS_REGISTER_COMPONENT(MeshRenderer, Renderer)
void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh).field("flatShading", &MeshRenderer::flatShading);
}

namespace {
// Mesh names are a few letters: compared in place, without a library call each time.
bool sameName(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    // Equal lengths are settled first, so the loop can index both strings by `n`.
    if (n != b.size()) return false;
    const char *p = a.data(), *q = b.data();
    for (size_t k = 0; k < n; ++k)
        if (p[k] != q[k]) return false;
    return true;
}
}  // namespace

// The cache is checked against name and shading on every call, so changing either field takes
// effect at the next one. Primitives win over assets of the same name. The reference is backed by
// the cache: don't hold it across a change of mesh.
const Mesh& MeshRenderer::meshData() const {
    if (!meshCache_ || !sameName(meshCacheName_, mesh) || meshCacheFlat_ != flatShading) {
        meshCache_ = Mesh::primitive(mesh, flatShading);
        if (!meshCache_) {
            auto asset = world().assets().get<Mesh>(mesh);
            if (asset) {
                meshCache_ = asset;
            } else {
                world().log().once(LogLevel::Warning, "mesh:" + mesh, "no mesh \"" + mesh + "\"; drawing a box");
                meshCache_ = Mesh::primitive("box", flatShading);
            }
        }
        // The requested name is stored even when the box stands in, so an unknown mesh is not
        // looked up again until the name or shading changes.
        meshCacheName_ = mesh;
        meshCacheFlat_ = flatShading;
    }
    return *meshCache_;
}

// World-space box around the mesh's local bounds under the object's full transform.
void MeshRenderer::worldBounds(vec3& mn, vec3& mx) const {
    const Mesh& m = meshData();
    glm::mat4 w = transform().localToWorld();
    vec3 c = (m.boundsMin + m.boundsMax) * 0.5f, e = (m.boundsMax - m.boundsMin) * 0.5f;
    vec3 wc = vec3(w * vec4(c, 1));
    // Each world half-extent sums the absolute contributions of the three local axes, which avoids
    // transforming eight corners. A unit box turned 45° about y gets 0.707 · 0.5 + 0.707 · 0.5 ≈
    // 0.707 along x. Without the absolute values, opposite signs would cancel and shrink the box.
    vec3 we{0};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) we[i] += std::abs(w[k][i]) * e[k];
    mn = wc - we;
    mx = wc + we;
}

}  // namespace ls
