// A named animation clip on an object: spin about an axis, bob, pulse scale, or keyframe tracks of
// local position, rotation (Euler degrees) and scale. An object carries one component per clip.
// Disabling the component freezes it where it is.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>
#include <vector>

namespace ls {

class Animation : public Behaviour {
    LS_COMPONENT(Animation)
    // First, beside the base's fields: what every frame's update reads lies in one or two cache lines.
    bool playing_ = false;
    bool hasBase_ = false;
    float t_ = 0;
    quat baseLocalRotation_{1, 0, 0, 0};
    vec3 baseLocalPosition_{0};
    vec3 baseLocalScale_{1};

public:
    std::string kind = "spin";   // "spin", "bob", "pulse", "keys"
    bool unscaledTime = false;
    bool playOnStart = true;
    bool loop = true;
    vec3 axis{0, 1, 0};          // spin and bob axis (local)
    float speed = 90;            // spin: degrees per second; bob / pulse: cycles per second
    float amount = 0.25f;        // bob: units; pulse: fraction of the scale
    std::string clipName;        // "spin", "award", … — what play() asks for
    std::vector<float> keyTimes; // keys: seconds, ascending; the clip lasts until the last key
    std::vector<vec3> positionKeys, rotationKeys, scaleKeys;  // keys: empty tracks are left alone
    /// keys: when the clip ends (not looping), this operation is sent to the object (e.g. "hide").
    std::string onEnd;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    /// Plays the clip of this name among the object's Animation components (false if none).
    static bool play(Object& o, const std::string& clipName);

    void start() override;
    void update() override;
};

}  // namespace ls
