#include "rider/CockpitView.h"

#include "core/PlayerSettings.h"
#include "core/RunState.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "rider/BIKECamera.h"

#include <algorithm>
#include <cmath>

LS_REGISTER_COMPONENT(CockpitView, ls::Behaviour)

void CockpitView::reflect(ls::TypeBuilder<CockpitView>& t) {
    t.field("eye", &CockpitView::eye)
        .field("view", &CockpitView::view)
        .field("leanDegrees", &CockpitView::leanDegrees)
        .field("leanSeconds", &CockpitView::leanSeconds);
}

void CockpitView::onEnable() {
    active_ = true;  // so the first frame hides everything that must hide
    setActive(false);
}

void CockpitView::onDisable() { setActive(false); }

void CockpitView::lateUpdate() {
    BIKECamera* chase = BIKECamera::Static.get();
    const bool wanted = chase && chase->isActiveAndEnabled() && chase->camIndex == view && !RunCounters::isGameEnded;
    setActive(wanted);
    // An eye named after this component woke up follows too.
    if (ls::Camera* lens = eye.get(); lens && lens->enabled() != active_) lens->setEnabled(active_);
    if (!active_) return;
    // Roll into the lean, as the rider does; the camera-shake setting holds the horizon level.
    const float target = PlayerSettings::current().cameraShake ? std::clamp(world().input().acceleration().x, -1.0f, 1.0f) : 0.0f;
    const float dt = world().time().deltaTime;
    lean_ += (target - lean_) * (leanSeconds > 0 ? 1 - std::exp(-dt / leanSeconds) : 1.0f);
    transform().setLocalEulerAngles({0, 0, -lean_ * leanDegrees});
    // The chase camera's lens carries the nitrous widening: the eye sees as wide.
    if (ls::Camera* lens = eye.get(); lens && chase_) lens->fieldOfView = chase_->fieldOfView;
}

void CockpitView::setActive(bool on) {
    if (on == active_) return;
    active_ = on;
    // The eye's own object stays active (only its lens switches), whenever the eye was named.
    for (ls::Object* child : object().children())
        if (!child->getComponent<ls::Camera>()) child->setActive(on);
    if (ls::Camera* lens = eye.get()) lens->setEnabled(on);
    if (on) {
        chase_ = ls::Camera::main(world());
        if (ls::Camera* c = chase_.get()) {
            chaseMask_ = c->cullingMask;
            chaseClear_ = int(c->clearFlags);
            c->cullingMask = 0;
            c->clearFlags = ls::CameraClear::Nothing;
        }
    } else {
        if (ls::Camera* c = chase_.get()) {
            c->cullingMask = chaseMask_;
            c->clearFlags = ls::CameraClear(chaseClear_);
        }
        chase_ = {};
        lean_ = 0;
        transform().setLocalEulerAngles({0, 0, 0});
    }
}
