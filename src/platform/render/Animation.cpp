/*
 * Drives an object's local transform from a clock, either by a formula of the elapsed time or by
 * interpolating keys. play(), which start() calls when playOnStart is set, captures the resting
 * pose once and zeroes the clock. update() then advances the clock and sets the pose outright from
 * it, so frame length adds no error to the pose. Key clips can wrap or end themselves; the other
 * kinds have no end of their own.
 */
#include "platform/render/Animation.h"

#include "platform/Object.h"
#include "platform/SteadyMath.h"
#include "platform/World.h"

#include <numbers>

namespace ls {

LS_REGISTER_COMPONENT(Animation, Behaviour)
void Animation::reflect(TypeBuilder<Animation>& t) {
    t.field("clipName", &Animation::clipName)
        .field("kind", &Animation::kind)
        .field("playOnStart", &Animation::playOnStart)
        .field("loop", &Animation::loop)
        .field("unscaledTime", &Animation::unscaledTime)
        .field("axis", &Animation::axis)
        .field("speed", &Animation::speed)
        .field("amount", &Animation::amount)
        .field("keyTimes", &Animation::keyTimes)
        .field("positionKeys", &Animation::positionKeys)
        .field("rotationKeys", &Animation::rotationKeys)
        .field("scaleKeys", &Animation::scaleKeys)
        .field("onEnd", &Animation::onEnd);
    // play is overloaded, so the cast picks the member without arguments over the static one.
    t.op("play", static_cast<void (Animation::*)()>(&Animation::play)).op("stop", &Animation::stop);
}

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The track's value at time t (keys at `times`; a track shorter than the times holds its last key).
vec3 sample(const std::vector<float>& times, const std::vector<vec3>& keys, float t) {
    size_t n = std::min(times.size(), keys.size());
    if (n == 0) return vec3(0);
    if (t <= times[0]) return keys[0];
    // With times 0, 1, 3 and t = 2, k stops at 2 and the result lies (2 - 1) / 2 = half way
    // between keys 1 and 2.
    for (size_t k = 1; k < n; ++k)
        if (t < times[k]) {
            float span = times[k] - times[k - 1];
            return lerp(keys[k - 1], keys[k], span > 0 ? (t - times[k - 1]) / span : 1);
        }
    return keys[n - 1];
}
}  // namespace

void Animation::play() {
    // Bob and pulse swing about the pose the clip first found, so replaying never drifts.
    if (!hasBase_) {
        baseLocalPosition_ = transform().localPosition();
        baseLocalRotation_ = transform().localRotation();
        baseLocalScale_ = transform().localScale();
        hasBase_ = true;
    }
    playing_ = true;
    t_ = 0;
}

// The pose stays as last set; a later play() starts from time zero, not from here.
void Animation::stop() { playing_ = false; }

bool Animation::play(Object& o, const std::string& name) {
    bool any = false;
    // There is no early exit: clips sharing the name all start, and clips of other names are not
    // stopped.
    for (Animation* a : o.getComponents<Animation>())
        if (a->clipName == name) {
            a->play();
            any = true;
        }
    return any;
}

void Animation::start() {
    if (playOnStart) play();
}

void Animation::update() {
    if (!playing_) return;
    const Time& time = world().time();
    t_ += unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    Transform& tr = transform();
    if (kind == "spin") {
        tr.setLocalRotation(baseLocalRotation_ * angleAxis(speed * t_, axis));
    } else if (kind == "bob") {
        float len = glm::length(axis);
        vec3 dir = len > 0 ? axis / len : kUp;
        // The axis is normalised so that amount alone sets the reach, and the base rotation turns
        // it into the parent's space. At speed 0.5 and amount 0.25, t_ = 0.5 gives sin(pi / 2),
        // the full 0.25 units.
        tr.setLocalPosition(baseLocalPosition_ + baseLocalRotation_ * dir * (steady::sin(kTwoPi * speed * t_) * amount));
    } else if (kind == "pulse") {
        tr.setLocalScale(baseLocalScale_ * (1 + amount * steady::sin(kTwoPi * speed * t_)));
    } else if (kind == "keys") {
        float end = keyTimes.empty() ? 0 : keyTimes.back();
        float t = t_;
        bool finished = false;
        if (end <= 0 || t >= end) {
            if (loop && end > 0) {
                t = std::fmod(t, end);
                // Keeps the overshoot: a 2 second clip at 2.5 goes on from 0.5.
                t_ = t;
            } else {
                t = end;
                finished = true;
            }
        }
        if (!positionKeys.empty()) tr.setLocalPosition(sample(keyTimes, positionKeys, t));
        // Angles are blended before conversion, so keys of 0 and 350 degrees pass through 175
        // rather than taking the short way.
        if (!rotationKeys.empty()) tr.setLocalRotation(eulerToQuat(sample(keyTimes, rotationKeys, t)));
        if (!scaleKeys.empty()) tr.setLocalScale(sample(keyTimes, scaleKeys, t));
        if (finished) {
            // Cleared before the message goes out, so a play() made in response is not undone
            // here.
            playing_ = false;
            if (!onEnd.empty()) world().sendMessage(object(), onEnd);
        }
    }
}

}  // namespace ls
