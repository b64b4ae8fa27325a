// The first-person view from the saddle: while the chase camera is on its view from the bike
// (`view`), an eye camera mounted on the bike draws the road instead, with the bars, the dash and
// the rider's hands in front of it (this object's children other than the eye), all rolling into
// the lean. The chase camera keeps its place and draws nothing meanwhile; when the run ends, or the
// view moves on, it draws again and the cockpit hides.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <cstdint>

namespace ls {
class Camera;
}

class CockpitView : public ls::Behaviour {
    LS_COMPONENT(CockpitView)
public:
    ls::Ref<ls::Camera> eye;   // the camera at the rider's eyes, a child of this object
    int view = 1;              // the chase camera's view this one stands in for
    float leanDegrees = 9;     // roll at full lean (device tilt ±1)
    float leanSeconds = 0.25f; // how fast the roll follows the lean (time constant)

    /// Whether the view from the saddle is the one drawn now.
    bool active() const { return active_; }

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    bool active_ = false;
    float lean_ = 0;
    std::uint32_t chaseMask_ = 0;  // the chase camera's own culling mask and clearing, kept while
    int chaseClear_ = 0;           // it stands aside
    ls::Ref<ls::Camera> chase_;
    void setActive(bool on);
};
