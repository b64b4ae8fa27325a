// Keeps a flat object of the in-game controls at a place of an orthographic camera's view: an
// anchor (0..1 across and up the view) and an offset from it in the camera's units, so controls
// stay in their corners whatever the screen's shape. Narrower views than `referenceWidth` shrink
// the object and its offset together, so a layout made for that width still fits.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <cstdint>
#include <memory>

namespace ls {
class Camera;
}

class ScreenAnchor : public ls::Behaviour {
    LS_COMPONENT(ScreenAnchor)
public:
    ls::Ref<ls::Camera> camera;   // orthographic
    ls::vec2 anchor{0.5f, 0.5f};  // fraction of the view
    ls::vec2 offset{0};           // camera units from the anchor
    float referenceWidth = 0;     // camera units; 0: never shrink

    void onEnable() override;
    void update() override;
    /// Puts the object in place now.
    void place();

private:
    bool captured_ = false;
    ls::vec3 baseScale_{1};
    float depth_ = 0;  // distance in front of the camera, kept as the scene set it
    // What the last placing read and left: while none of it has changed, placing again would
    // write the same values.
    struct Placed {
        bool known = false;
        std::weak_ptr<ls::Camera> camera;
        std::uint64_t eyeVersion = 0, ownVersion = 0;
        float halfH = 0, halfW = 0;
        ls::vec2 anchor{0}, offset{0};
        float referenceWidth = 0;
    } placed_;
};
