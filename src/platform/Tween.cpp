/*
 * Runs value animations from a TweenSpec to the object they move. A TweenBuilder fills in the spec
 * and start() hands a copy to the world's TweenSystem, which advance() steps once per frame: it
 * waits out the delay, lets begin() record the starting state, then has apply() write each new
 * state computed from that start and the eased progress. An empty target handle marks a tween as
 * over, whether it finished, was stopped or lost its object, and advance() sweeps such entries out
 * at its end. Tweens added during a step wait in pending_, so running_ does not grow while it is
 * being walked.
 */
#include "platform/Tween.h"

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SteadyMath.h"
#include "platform/World.h"

#include <cmath>
#include <map>

namespace ls {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Signed shortest turn from a to b, degrees in -180..180.
float shortestDelta(float a, float b) {
    // From 350 to 10 the remainder is -340, which becomes a turn of +20 instead of a long way
    // back.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// The decaying spring of a punch: 0 at both ends, strongest just after the start.
float punch(float amplitude, float t) {
    // The exact zeros at both ends put the object back precisely on its start value when the tween
    // finishes.
    if (t <= 0 || t >= 1) return 0;
    const float period = 0.3f;
    // The swing has a period of 0.3 of the tween's length while its size halves every tenth. At t
    // = 0.075 the sine is at its first peak and the result is about 0.59 of the amplitude.
    return amplitude * steady::pow(2.0f, -10 * t) * steady::sin(t * 2 * kPi / period);
}

// Every component with a colour on the object and its children (colour tweens include children).
void collectTinted(Object& o, std::vector<Component*>& out) {
    // The order is fixed: the object's own components first, then each child's subtree. begin()
    // and apply() both rely on it to pair components with their recorded colours.
    for (auto& c : o.components())
        if (!c->destroyed() && c->hasTint()) out.push_back(c.get());
    for (Object* ch : o.children()) collectTinted(*ch, out);
}
}  // namespace

float ease(Ease e, float t) {
    // Progress is clamped, but the result is not: the Back curves leave 0..1 on purpose of their
    // shape, such as EaseOutBack, which gives about 1.09 at t = 0.5.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
    case Ease::Linear: return t;
    case Ease::EaseInQuad: return t * t;
    case Ease::EaseOutQuad: return 1 - (1 - t) * (1 - t);
    // The second half mirrors the first: t = 0.25 gives 0.125 and t = 0.75 gives 1 - 0.25 / 2 =
    // 0.875, and both halves meet at 0.5.
    case Ease::EaseInOutQuad: return t < 0.5f ? 2 * t * t : 1 - steady::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::EaseInOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - steady::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::EaseInOutBack: {
        const float c2 = 1.70158f * 1.525f;
        return t < 0.5f ? (steady::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (steady::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    case Ease::EaseOutBack: {
        const float c1 = 1.70158f, c3 = c1 + 1;
        return 1 + c3 * steady::pow(t - 1, 3.0f) + c1 * steady::pow(t - 1, 2.0f);
    }
    // The formula alone would end at 1 - 1/1024, just short of the target, so the end is set
    // explicitly.
    case Ease::EaseOutExpo: return t >= 1 ? 1 : 1 - steady::pow(2.0f, -10 * t);
    case Ease::EaseInOutSine: return -(steady::cos(kPi * t) - 1) / 2;
    }
    return t;
}

bool easeByName(const std::string& name, Ease& out) {
    static const std::map<std::string, Ease> names{
        {"linear", Ease::Linear},           {"easeInQuad", Ease::EaseInQuad},
        {"easeOutQuad", Ease::EaseOutQuad}, {"easeInOutQuad", Ease::EaseInOutQuad},
        {"easeInOutCubic", Ease::EaseInOutCubic}, {"easeInOutBack", Ease::EaseInOutBack},
        {"easeOutBack", Ease::EaseOutBack}, {"easeOutExpo", Ease::EaseOutExpo},
        {"easeInOutSine", Ease::EaseInOutSine}};
    auto it = names.find(name);
    // An unknown name leaves `out` as it was, so a caller can preset a default.
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

// The spec holds the target weakly, so a tween does not keep its object alive between steps.
TweenBuilder::TweenBuilder(Object& target, TweenKind kind) : world_(&target.world()) {
    s_.kind = kind;
    s_.target = target.weak_from_this();
}

TweenBuilder& TweenBuilder::onCompleteTarget(Object& o) {
    s_.onCompleteTarget = o.weak_from_this();
    return *this;
}

void TweenBuilder::start() { world_->tweens().add(s_); }

namespace tween {
TweenBuilder moveTo(Object& o) { return {o, TweenKind::Move}; }
TweenBuilder rotateTo(Object& o) { return {o, TweenKind::Rotate}; }
TweenBuilder scaleTo(Object& o) { return {o, TweenKind::Scale}; }
TweenBuilder shakePosition(Object& o) { return {o, TweenKind::ShakePosition}; }
TweenBuilder punchRotation(Object& o) { return {o, TweenKind::PunchRotation}; }
TweenBuilder punchScale(Object& o) { return {o, TweenKind::PunchScale}; }
TweenBuilder colorTo(Object& o) { return {o, TweenKind::Color}; }
TweenBuilder fadeTo(Object& o) { return {o, TweenKind::Fade}; }
TweenBuilder valueTo(Object& o) { return {o, TweenKind::Value}; }
}  // namespace tween

// advance() holds a reference into running_ while it sends messages, and a push_back from a
// receiver could move the entries under it.
void TweenSystem::add(const TweenSpec& s) {
    if (advancing_)
        pending_.push_back(s);
    else
        running_.push_back(Running{s});
}

// Stopping just empties the target handle. The entry stays until the next sweep in advance(), so
// this can be called from a tween's own callback, and count() still includes it until then. No
// completion message is sent for a tween stopped before its last step.
void TweenSystem::stop(const Object& o) {
    for (auto& r : running_)
        if (r.spec.target.lock().get() == &o) r.spec.target.reset();
    for (auto& p : pending_)
        if (p.target.lock().get() == &o) p.target.reset();
}

// Called at the first step after the delay, not when the tween is added, so the start reflects
// whatever moved the object during the delay.
void TweenSystem::begin(Running& r, Object& o) {
    r.begun = true;
    Transform& t = o.transform();
    switch (r.spec.kind) {
    case TweenKind::Move: r.start = r.spec.isLocal ? t.localPosition() : t.position(); break;
    case TweenKind::ShakePosition: r.shakeOffset = vec3(0); break;
    case TweenKind::Rotate: r.startEuler = r.spec.isLocal ? t.localEulerAngles() : t.eulerAngles(); break;
    case TweenKind::PunchRotation: r.startEuler = t.localEulerAngles(); break;
    case TweenKind::Scale:
    case TweenKind::PunchScale: r.start = t.localScale(); break;
    case TweenKind::Color:
    case TweenKind::Fade: {
        std::vector<Component*> tinted;
        collectTinted(o, tinted);
        for (Component* c : tinted) r.startColors.push_back(c->tint());
        break;
    }
    case TweenKind::Value: break;
    }
}

void TweenSystem::apply(Running& r, Object& o, float t) {
    Transform& tr = o.transform();
    const TweenSpec& s = r.spec;
    float e = ease(s.easeType, t);
    switch (s.kind) {
    case TweenKind::Move: {
        vec3 p = r.start + (s.to - r.start) * e;
        s.isLocal ? tr.setLocalPosition(p) : tr.setPosition(p);
        break;
    }
    case TweenKind::Rotate: {
        // Each axis turns the short way on its own, always from the recorded start angles and not
        // from the current ones.
        vec3 a = r.startEuler;
        vec3 euler(a.x + shortestDelta(a.x, s.to.x) * e, a.y + shortestDelta(a.y, s.to.y) * e,
                   a.z + shortestDelta(a.z, s.to.z) * e);
        s.isLocal ? tr.setLocalEulerAngles(euler) : tr.setEulerAngles(euler);
        break;
    }
    case TweenKind::Scale: tr.setLocalScale(r.start + (s.to - r.start) * e); break;
    case TweenKind::ShakePosition: {
        // Random offsets within the amount, fading out, added on top of wherever the object is
        // moved meanwhile: each step takes back the last offset and adds a new one, and the last
        // step takes it back for good.
        vec3 offset{0};
        if (t < 1) {
            Random& rnd = world_.random();
            float fade = 1 - t;
            offset = vec3(rnd.range(-s.to.x, s.to.x), rnd.range(-s.to.y, s.to.y), rnd.range(-s.to.z, s.to.z)) * fade;
        }
        // The tween works relative to the current position here, unlike Move. With a last offset
        // of 0.3 and a new one of 0.1, an object found at 5.3 goes to 5.1, and its own place at 5
        // is kept.
        vec3 p = (s.isLocal ? tr.localPosition() : tr.position()) - r.shakeOffset + offset;
        r.shakeOffset = offset;
        s.isLocal ? tr.setLocalPosition(p) : tr.setPosition(p);
        break;
    }
    case TweenKind::PunchRotation:
        tr.setLocalEulerAngles(r.startEuler + vec3(punch(s.to.x, t), punch(s.to.y, t), punch(s.to.z, t)));
        break;
    case TweenKind::PunchScale:
        tr.setLocalScale(r.start + vec3(punch(s.to.x, t), punch(s.to.y, t), punch(s.to.z, t)));
        break;
    case TweenKind::Color:
    case TweenKind::Fade: {
        std::vector<Component*> tinted;
        collectTinted(o, tinted);
        // Bounded by both lists, because the number of tinted components may have changed since
        // begin() recorded the colours.
        for (size_t k = 0; k < tinted.size() && k < r.startColors.size(); ++k) {
            Color from = r.startColors[k];
            // A fade takes red, green and blue from the start colour, so just the opacity changes.
            Color to = s.kind == TweenKind::Color ? s.color : Color{from.r, from.g, from.b, s.alpha};
            tinted[k]->setTint(lerp(from, to, e));
        }
        break;
    }
    case TweenKind::Value: break;
    }
    if (!s.onUpdate.empty()) {
        // With from 0 and toValue 120, an eased progress of 0.5 sends 60. The other kinds send an
        // empty value.
        Value v = s.kind == TweenKind::Value ? Value(double(s.from + (s.toValue - s.from) * e)) : Value();
        world_.sendMessage(o, s.onUpdate, v);
    }
}

void TweenSystem::advance(float dt) {
    advancing_ = true;
    for (size_t k = 0; k < running_.size(); ++k) {
        Running& r = running_[k];
        auto o = r.spec.target.lock();
        if (!o || o->destroyed()) {
            r.spec.target.reset();
            continue;
        }
        r.elapsed += dt;
        if (r.elapsed < r.spec.delay) continue;
        if (!r.begun) begin(r, *o);
        // With a delay of 0.5 and a time of 2, an elapsed 1.5 gives t = 0.5. A time of zero or
        // less jumps straight to the end state.
        float t = r.spec.time > 0 ? (r.elapsed - r.spec.delay) / r.spec.time : 1.0f;
        apply(r, *o, std::min(t, 1.0f));
        if (t >= 1) {
            // Cleared before the message goes out, while `o` still keeps the object itself alive
            // for the rest of this step.
            r.spec.target.reset();  // finished: removed below
            if (!r.spec.onComplete.empty()) {
                auto receiver = r.spec.onCompleteTarget.lock();
                // A completion target that no longer exists falls back to the animated object; one
                // that exists but is marked destroyed gets no message.
                Object* to = receiver ? receiver.get() : o.get();
                if (!to->destroyed()) world_.sendMessage(*to, r.spec.onComplete);
            }
        }
    }
    advancing_ = false;
    std::erase_if(running_, [](const Running& r) { return r.spec.target.expired(); });
    // These join after the sweep and take their first step in the next call, so they do not
    // receive this frame's dt.
    for (auto& p : pending_) running_.push_back(Running{p});
    pending_.clear();
}

}  // namespace ls
