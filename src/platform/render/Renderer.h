// Things that draw in the world: mesh renderers with materials. Every renderer has world bounds.
// Renderers whose object has a live behaviour (the only ones that can hear it) are tested against
// every camera each frame; entering the first view raises onBecameVisible, leaving every view
// onBecameInvisible. The others are tested only when asked (isVisible).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class Mesh;

/// Colour, textures and named properties. Each renderer has its own instance.
class Material : public Asset {
public:
    static const char* assetKind() { return "material"; }
    Color color = Color::white();
    Color emission = Color::black();
    std::shared_ptr<Texture> mainTexture;
    bool transparent = false;
    bool unlit = false;
    std::string shader = "standard";  // "standard", "unlit", "grass", "sky"
    // How much of the distance fog it takes, 0..1: big far objects the player must pick out (a
    // helicopter at the edge of sight) take only part of it.
    float fog = 1;
    // The sun's highlight on shiny surfaces (paint, glass): its strength 0..1 (0: matt, none) and
    // gloss, the highlight's sharpness (an exponent, 1..255; higher is a smaller, sharper glint).
    float specular = 0;
    float gloss = 24;

    void setTextureOffset(const std::string& property, vec2 offset) { offsets[property] = offset; }
    vec2 textureOffset(const std::string& property) const;
    void setTextureScale(const std::string& property, vec2 scale) { scales[property] = scale; }
    vec2 textureScale(const std::string& property) const;
    void setVector(const std::string& property, vec4 v) { vectors[property] = v; }
    vec4 getVector(const std::string& property) const;

    std::map<std::string, vec2> offsets, scales;
    std::map<std::string, vec4> vectors;

    /// A material from a definition (JSON text): {"color", "emission", "texture": name or a texture
    /// definition, "transparent", "shader", "fog" (0..1),
    /// "specular" (0..1), "gloss" (1..255), "offsets": {"_MainTex": [x, y]}, "scales": {…},
    /// "vectors": {"_WaveAndDistance": [x, y, z, w]}}. Texture names are looked up in `assets`.
    /// nullptr with `error` set when the definition is bad.
    static std::shared_ptr<Material> fromDefinition(const std::string& json, Assets& assets, std::string* error = nullptr);
    /// Registers the "material" loader (`materials/<name>.json`).
    static void registerLoader(Assets& assets);
};

class Renderer : public Component {
    LS_COMPONENT(Renderer)
public:
    /// This renderer's own material (a copy made on first use, as with per-renderer instances).
    Material& material();
    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = false;

    /// Seen by at least one enabled camera: as of the last visibility pass for a renderer whose
    /// object has a live behaviour, else worked out now. False before its first pass. When the
    /// first behaviour on its object goes live the renderer starts again from unseen, as a newly
    /// enabled one does, so that behaviour hears onBecameVisible at the next pass that sees it.
    bool isVisible() const;
    virtual void worldBounds(vec3& min, vec3& max) const = 0;

    bool hasTint() const override { return true; }
    Color tint() const override;
    void setTint(Color c) override;

    void onEnable() override;
    void onDisable() override;

    /// The material drawn: the own instance once made, else the shared one (may be null).
    const Material* drawnMaterial() const { return instance_ ? instance_.get() : sharedMaterial.get(); }

    // Internal: visibility state kept by the drawing service.
    bool visible_ = false;
    bool listening_ = false;  // in the drawing service's list of renderers the pass tests
    int graphicsSlot_ = -1;   // index in the drawing service's list while enabled
    std::uint64_t enabledAtPass_ = ~std::uint64_t(0);  // the count of visibility passes when last enabled

protected:
    std::shared_ptr<Material> instance_;
};

/// Draws a mesh: a primitive ("box", "cylinder", "sphere", "capsule", "cone", "plane", "quad",
/// "wedge") or a named mesh asset, with the object's transform.
class MeshRenderer : public Renderer {
    LS_COMPONENT(MeshRenderer)
public:
    std::string mesh = "box";
    bool flatShading = false;
    void worldBounds(vec3& min, vec3& max) const override;
    /// The mesh drawn (a primitive or the mesh asset of that name; a box when neither exists).
    const Mesh& meshData() const;

private:
    mutable std::shared_ptr<const Mesh> meshCache_;
    mutable std::string meshCacheName_;
    mutable bool meshCacheFlat_ = false;
};

}  // namespace ls
