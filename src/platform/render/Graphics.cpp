// Placeholder until drawing lands: components exist, nothing draws, everything counts as visible.
#include "platform/render/Graphics.h"

#include "platform/World.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"

namespace ls {

struct Graphics::Impl {};
Graphics::Graphics(World& w, GraphicsMode m, int wd, int ht, const std::string&)
    : world_(w), mode_(m), width_(wd), height_(ht) {}
Graphics::~Graphics() = default;
void Graphics::resize(int w, int h) { width_ = w; height_ = h; }
void Graphics::toggleFullscreen() {}
void Graphics::simulateParticles(float) {}
void Graphics::updateVisibility() {}
void Graphics::draw() {}
bool Graphics::screenshot(const std::string&) { return false; }
void Graphics::showOverlay(const std::string&, float) {}

LS_REGISTER_COMPONENT(Camera, Component)
void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("orthographic", &Camera::orthographic).field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize).field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask);
}
float Camera::aspect() const { return 16.0f / 9.0f; }
vec4 Camera::pixelRect() const { return {0, 0, 1280, 720}; }
Ray Camera::screenPointToRay(vec3) const { return {}; }
vec3 Camera::worldToScreenPoint(vec3) const { return {}; }
vec3 Camera::screenToWorldPoint(vec3) const { return {}; }
glm::mat4 Camera::viewMatrix() const { return glm::mat4(1); }
glm::mat4 Camera::projectionMatrix() const { return glm::mat4(1); }
Camera* Camera::main(World& world) {
    Object* o = world.findWithTag("MainCamera");
    return o ? o->getComponent<Camera>() : nullptr;
}
void Camera::onEnable() {}
void Camera::onDisable() {}

vec2 Material::textureOffset(const std::string& p) const { auto it = offsets.find(p); return it == offsets.end() ? vec2(0) : it->second; }
vec2 Material::textureScale(const std::string& p) const { auto it = scales.find(p); return it == scales.end() ? vec2(1) : it->second; }
vec4 Material::getVector(const std::string& p) const { auto it = vectors.find(p); return it == vectors.end() ? vec4(0) : it->second; }

LS_REGISTER_ABSTRACT(Renderer, Component)
void Renderer::reflect(TypeBuilder<Renderer>&) {}
Material& Renderer::material() {
    if (!instance_) instance_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    return *instance_;
}
Color Renderer::tint() const { return instance_ ? instance_->color : sharedMaterial ? sharedMaterial->color : Color::white(); }
void Renderer::setTint(Color c) { material().color = c; }
void Renderer::onEnable() {}
void Renderer::onDisable() {}

LS_REGISTER_COMPONENT(MeshRenderer, Renderer)
void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) { t.field("mesh", &MeshRenderer::mesh); }
void MeshRenderer::worldBounds(vec3& mn, vec3& mx) const {
    vec3 p = transform().position();
    vec3 h = glm::abs(transform().lossyScale()) * 0.5f;
    mn = p - h;
    mx = p + h;
}

LS_REGISTER_COMPONENT(Light, Component)
void Light::reflect(TypeBuilder<Light>& t) { t.field("intensity", &Light::intensity).field("color", &Light::color); }
LS_REGISTER_COMPONENT(RenderSettings, Component)
void RenderSettings::reflect(TypeBuilder<RenderSettings>& t) { t.field("fog", &RenderSettings::fog); }

LS_REGISTER_COMPONENT(ParticleSystem, Component)
void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) { t.field("playOnAwake", &ParticleSystem::playOnAwake); }
void ParticleSystem::play() { playing_ = true; }
void ParticleSystem::stop() { playing_ = false; }
void ParticleSystem::onEnable() { if (playOnAwake) play(); }
void ParticleSystem::onDisable() {}
void ParticleSystem::simulate(float) {}

LS_REGISTER_COMPONENT(Animation, Behaviour)
void Animation::reflect(TypeBuilder<Animation>& t) { t.field("playOnStart", &Animation::playOnStart); }
void Animation::play() { playing_ = true; t_ = 0; }
void Animation::stop() { playing_ = false; }
bool Animation::play(Object&, const std::string&) { return false; }
void Animation::start() { if (playOnStart) play(); }
void Animation::update() {}

LS_REGISTER_COMPONENT(TextMesh, Component)
void TextMesh::reflect(TypeBuilder<TextMesh>& t) { t.field("text", &TextMesh::text).field("color", &TextMesh::color); }

}  // namespace ls
