// Lights: directional (the sun) and point lights. Ambient light and fog belong to RenderSettings.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace ls {

enum class LightType { Directional, Point };

class Light : public Component {
    LS_COMPONENT(Light)
public:
    LightType lightType = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;  // point lights, units

    void onEnable() override;
    void onDisable() override;
};

/// Scene-wide look: ambient light, distance fog and the sky gradient. One per scene; while
/// enabled it is known to the drawing service (the first one enabled is used).
class RenderSettings : public Component {
    LS_COMPONENT(RenderSettings)
public:
    void onEnable() override;
    void onDisable() override;

    Color ambient{0.4f, 0.4f, 0.45f, 1};
    bool fog = false;
    Color fogColor{0.7f, 0.8f, 0.9f, 1};
    float fogStart = 50, fogEnd = 400;
    Color skyTop{0.25f, 0.5f, 0.9f, 1};
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
    Color skyBottom{0.5f, 0.5f, 0.5f, 1};
    /// Above 0: bright emissive renderers near the camera (head and tail lights) light the world
    /// within this many units, as point lights (for night scenes). 0: they only glow.
    float emissiveLightRange = 0;
};

}  // namespace ls

LS_ENUM(ls::LightType, {"Directional", 0}, {"Point", 1});
