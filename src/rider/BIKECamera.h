// The chase camera: a fixed set of views, follows the rider along the road while the run lasts,
// then drifts briefly forward and stops. While the ride lasts it sways a little with the bike's
// lean and widens its view under nitrous; the camera-shake setting switches both off.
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
    float swayDegrees = 2.5f;            // roll at full lean
    float nitrousWidening = 12;          // degrees added to the field of view under nitrous
    float feelSeconds = 0.3f;            // how fast sway and widening follow (time constant)

    /// The sway (-1..1, as the lean) and widening (0..1) in use now.
    float sway() const { return sway_; }
    float widening() const { return widening_; }

    void start() override;
    void lateUpdate() override;

    void ChangeCamera();
    void disableScript();

private:
    float baseFieldOfView_ = -1;  // the scene's own, taken at the first frame
    float sway_ = 0, widening_ = 0;
    void feel(ls::Transform& cam);
};
