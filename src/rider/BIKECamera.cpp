/*
 * Poses the camera each frame: lateUpdate takes the chosen view's offset and rotation, lets feel
 * add roll and field of view, then moves the camera. Rotation comes first because the drift runs
 * along the camera's own axis. PlayerSettings supplies the starting view and the sway switch;
 * RunCounters::isGameEnded, or a missing target, turns following into drifting.
 */
#include "rider/BIKECamera.h"

#include "core/PlayerSettings.h"
#include "platform/SteadyMath.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "rider/playerBIKEControl.h"

#include <algorithm>
#include <cmath>
#include <string>

LS_REGISTER_COMPONENT(BIKECamera, ls::Behaviour)

ls::Ref<BIKECamera> BIKECamera::Static;

void BIKECamera::reflect(ls::TypeBuilder<BIKECamera>& t) {
    t.field("targetTrans", &BIKECamera::targetTrans)
        .field("thisTransform", &BIKECamera::thisTransform)
        .field("OffectTypes", &BIKECamera::OffectTypes)
        .field("camRotations", &BIKECamera::camRotations)
        .field("offset", &BIKECamera::offset)
        .field("justOnce", &BIKECamera::justOnce)
        .field("speed", &BIKECamera::speed)
        .field("camIndex", &BIKECamera::camIndex)
        .field("swayDegrees", &BIKECamera::swayDegrees)
        .field("nitrousWidening", &BIKECamera::nitrousWidening)
        .field("feelSeconds", &BIKECamera::feelSeconds);
    t.staticField("Static", &BIKECamera::Static);
    t.op("ChangeCamera", &BIKECamera::ChangeCamera).op("disableScript", &BIKECamera::disableScript);
}

void BIKECamera::start() {
    speed = 0.2f;
    Static = this;
    camIndex = PlayerSettings::current().cameraView;
}

void BIKECamera::lateUpdate() {
    // Negatives are tested before the casts, since size_t(-1) would be a huge index. feel indexes
    // camRotations with no check of its own and relies on this return.
    if (camIndex < 0 || size_t(camIndex) >= OffectTypes.size() || size_t(camIndex) >= camRotations.size()) {
        world().log().once(ls::LogLevel::Warning, "BIKECamera.views", "BIKECamera: OffectTypes and camRotations need an entry for view " + std::to_string(camIndex));
        return;
    }
    ls::Transform& cam = thisTransform ? *thisTransform : transform();
    offset = OffectTypes[size_t(camIndex)];
    cam.setEulerAngles(camRotations[size_t(camIndex)]);
    feel(cam);
    if (!RunCounters::isGameEnded && targetTrans) {
        // x and y are absolute: the camera stays over the road and only keeps pace along z.
        cam.setPosition({offset.x, offset.y, targetTrans->position().z + offset.z});
    } else {
        // Per frame, not scaled by frame time.
        cam.translate({0, 0, speed}, ls::Space::Self);
        // justOnce keeps later frames from queueing disableScript again. The component stays
        // enabled afterwards; with speed at 0 the translate above no longer moves the camera.
        if (!justOnce) {
            justOnce = true;
            invoke("disableScript", 0.4f);
        }
    }
}

void BIKECamera::ChangeCamera() {
    camIndex += 1;
    // The cast to int covers an empty list: the limit becomes -1, not a wrapped unsigned value.
    if (camIndex > int(OffectTypes.size()) - 1) camIndex = 0;
}

void BIKECamera::disableScript() { speed = 0; }

void BIKECamera::feel(ls::Transform& cam) {
    ls::Camera* lens = cam.object().getComponent<ls::Camera>();
    // Read only while negative: the lens is overwritten below, so a second reading would add the
    // widening onto itself.
    if (lens && baseFieldOfView_ < 0) baseFieldOfView_ = lens->fieldOfView;
    const bool on = PlayerSettings::current().cameraShake;
    if (!on) {
        // Switched off: the view holds still at once.
        sway_ = widening_ = 0;
    } else {
        const bool riding = !RunCounters::isGameEnded;
        const float lean = riding ? std::clamp(world().input().acceleration().x, -1.0f, 1.0f) : 0.0f;
        const float boost = riding && playerBIKEControl::isDoubleSpeed > 1 ? 1.0f : 0.0f;
        const float dt = world().time().deltaTime;
        // Share of the remaining gap closed this frame: with feelSeconds 0.3, a 0.1-second frame
        // closes about 28%. A zero feelSeconds jumps straight to the target.
        const float k = feelSeconds > 0 ? 1 - ls::steady::exp(-dt / feelSeconds) : 1.0f;
        sway_ += (lean - sway_) * k;
        widening_ += (boost - widening_) * k;
    }
    if (sway_ != 0) {
        // Banks into the lean: a lean to the right rolls the view clockwise.
        ls::vec3 e = camRotations[size_t(camIndex)];
        cam.setEulerAngles({e.x, e.y, e.z - sway_ * swayDegrees});
    }
    if (lens && baseFieldOfView_ > 0) lens->fieldOfView = baseFieldOfView_ + widening_ * nitrousWidening;
}
