/*
 * Ties lights and scene looks to the drawing service: each component describes its fields for
 * reflection, then enters the world's Graphics lists while enabled.
 */
#include "platform/render/Light.h"

#include "platform/World.h"
#include "platform/render/Graphics.h"

namespace ls {

LS_REGISTER_COMPONENT(Light, Component)
void Light::reflect(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::lightType)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);
}
void Light::onEnable() { world().graphics().add(*this); }
// Graphics keeps raw pointers, so skipping this would leave it holding a light that may be gone.
void Light::onDisable() { world().graphics().remove(*this); }

LS_REGISTER_COMPONENT(RenderSettings, Component)
void RenderSettings::reflect(TypeBuilder<RenderSettings>& t) {
    t.field("ambient", &RenderSettings::ambient)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("skyTop", &RenderSettings::skyTop)
        .field("skyHorizon", &RenderSettings::skyHorizon)
        .field("skyBottom", &RenderSettings::skyBottom)
        .field("emissiveLightRange", &RenderSettings::emissiveLightRange);
}
// With two enabled, renderSettings() returns the front of the list, so the later one has no effect
// meanwhile; with none, it returns null.
void RenderSettings::onEnable() { world().graphics().add(*this); }
void RenderSettings::onDisable() { world().graphics().remove(*this); }

}  // namespace ls
