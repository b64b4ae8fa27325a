#include "rider/BIKECamera.h"

#include "platform/World.h"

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

void BIKECamera::start() {}
void BIKECamera::lateUpdate() {}
void BIKECamera::ChangeCamera() {}
void BIKECamera::disableScript() {}
