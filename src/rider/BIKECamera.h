// The chase camera: a fixed set of views, follows the rider along the road while the run lasts,
// then drifts briefly forward and stops.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <vector>

class BIKECamera : public ls::Behaviour {
    LS_COMPONENT(BIKECamera)
public:
    ls::Ref<ls::Transform> targetTrans;
    ls::Ref<ls::Transform> thisTransform;
    static ls::Ref<BIKECamera> Static;
    std::vector<ls::vec3> OffectTypes;   // per view: x and y absolute, z added to the rider's z
    std::vector<ls::vec3> camRotations;  // per view: world Euler degrees
    ls::vec3 offset{0};
    bool justOnce = false;
    float speed = 0.2f;                  // end-of-run drift, units per frame
    int camIndex = 3;

    void start() override;
    void lateUpdate() override;

    void ChangeCamera();
    void disableScript();
};
