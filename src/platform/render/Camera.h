// A camera: perspective or orthographic, depth order, culling mask by layer, viewport rectangle,
// clear colour or sky. Screen points are pixels with the origin at the bottom left.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/FrameInput.h"

#include <cstdint>

namespace ls {

// CameraClear is in FrameInput.h, where the backend reads it.

class Camera : public Component {
    LS_COMPONENT(Camera)
public:
    bool orthographic = false;
    float fieldOfView = 60;        // vertical, degrees
    float orthographicSize = 5;    // half the view's height, units
    float nearClip = 0.3f;
    float farClip = 1000;
    float depth = 0;               // drawing order: lower first
    std::uint32_t cullingMask = ~0u;
    vec4 viewport{0, 0, 1, 1};     // x, y, w, h as fractions of the screen
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    bool isMain = false;           // tagged "MainCamera" also counts

    /// Width / height of the camera's viewport on the current screen.
    float aspect() const;
    /// Pixel rectangle of the viewport.
    vec4 pixelRect() const;
    Ray screenPointToRay(vec3 screenPoint) const;
    vec3 worldToScreenPoint(vec3 world) const;  // z: distance in front of the camera
    vec3 screenToWorldPoint(vec3 screen) const;  // z: distance in front of the camera
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    /// The enabled camera tagged "MainCamera" (or marked isMain), if any.
    static Camera* main(World& world);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace ls

LS_ENUM(ls::CameraClear, {"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3});
