#include "rider/BIKECamera.h"

#include "core/PlayerSettings.h"
#include "platform/World.h"
#include "run/GamePlayController.h"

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
        .field("camIndex", &BIKECamera::camIndex);
    t.staticField("Static", &BIKECamera::Static);
    t.op("ChangeCamera", &BIKECamera::ChangeCamera).op("disableScript", &BIKECamera::disableScript);
}

void BIKECamera::start() {
    speed = 0.2f;
    Static = this;
    camIndex = PlayerSettings::current().cameraView;
}

void BIKECamera::lateUpdate() {
    if (camIndex < 0 || size_t(camIndex) >= OffectTypes.size() || size_t(camIndex) >= camRotations.size()) {
        world().log().once(ls::LogLevel::Warning, "BIKECamera.views", "BIKECamera: OffectTypes and camRotations need an entry for view " + std::to_string(camIndex));
        return;
    }
    ls::Transform& cam = thisTransform ? *thisTransform : transform();
    offset = OffectTypes[size_t(camIndex)];
    cam.setEulerAngles(camRotations[size_t(camIndex)]);
    if (!GamePlayController::isGameEnded && targetTrans) {
        // x and y are absolute: the camera stays over the road and only keeps pace along z.
        cam.setPosition({offset.x, offset.y, targetTrans->position().z + offset.z});
    } else {
        // Per frame, not scaled by frame time.
        cam.translate({0, 0, speed}, ls::Space::Self);
        if (!justOnce) {
            justOnce = true;
            invoke("disableScript", 0.4f);
        }
    }
}

void BIKECamera::ChangeCamera() {
    camIndex += 1;
    if (camIndex > int(OffectTypes.size()) - 1) camIndex = 0;
}

void BIKECamera::disableScript() { speed = 0; }
