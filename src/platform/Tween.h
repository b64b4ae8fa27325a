// Value animation: move, rotate, scale, shake position, punch rotation and scale, colour, opacity
// and plain values, with named ease curves and callbacks sent by operation name. Tweens run in
// scaled time; a tween whose object is destroyed ends quietly.
//   ls::tween::moveTo(obj).position({0, 2, 40}).time(1).start();
//   ls::tween::valueTo(obj).from(0).to(120).time(2).onUpdate("countUp").onComplete("done").start();
#pragma once

#include "platform/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace ls {

class Object;
class World;

enum class Ease { Linear, EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseInOutCubic, EaseInOutBack, EaseOutBack, EaseOutExpo, EaseInOutSine };
/// The standard curve of that name, t in 0..1.
float ease(Ease e, float t);
/// An ease by its usual name ("easeInOutCubic", "linear", …); false if unknown.
bool easeByName(const std::string& name, Ease& out);

enum class TweenKind { Move, Rotate, Scale, ShakePosition, PunchRotation, PunchScale, Color, Fade, Value };

struct TweenSpec {
    TweenKind kind = TweenKind::Move;
    std::weak_ptr<Object> target;
    vec3 to{0};        // position / rotation (Euler degrees) / scale / amount
    Color color;       // Color
    float alpha = 1;   // Fade
    float from = 0, toValue = 0;  // Value
    float time = 1;
    float delay = 0;
    Ease easeType = Ease::EaseOutExpo;
    bool isLocal = false;
    std::string onUpdate;
    std::string onComplete;
    std::weak_ptr<Object> onCompleteTarget;  // empty: the animated object
};

class TweenBuilder {
public:
    TweenBuilder(Object& target, TweenKind kind);
    TweenBuilder& position(vec3 p) { s_.to = p; return *this; }
    TweenBuilder& rotation(vec3 eulerDegrees) { s_.to = eulerDegrees; return *this; }
    TweenBuilder& scale(vec3 sc) { s_.to = sc; return *this; }
    TweenBuilder& amount(vec3 a) { s_.to = a; return *this; }
    TweenBuilder& color(Color c) { s_.color = c; return *this; }
    TweenBuilder& alpha(float a) { s_.alpha = a; return *this; }
    TweenBuilder& from(float v) { s_.from = v; return *this; }
    TweenBuilder& to(float v) { s_.toValue = v; return *this; }
    TweenBuilder& time(float t) { s_.time = t; return *this; }
    TweenBuilder& delay(float d) { s_.delay = d; return *this; }
    TweenBuilder& ease(Ease e) { s_.easeType = e; return *this; }
    TweenBuilder& isLocal(bool l) { s_.isLocal = l; return *this; }
    /// Called with the current value at every step (Value tweens: the number; others: nothing).
    TweenBuilder& onUpdate(std::string op) { s_.onUpdate = std::move(op); return *this; }
    TweenBuilder& onComplete(std::string op) { s_.onComplete = std::move(op); return *this; }
    TweenBuilder& onCompleteTarget(Object& o);
    void start();
    const TweenSpec& spec() const { return s_; }

private:
    World* world_;
    TweenSpec s_;
};

namespace tween {
[[nodiscard]] TweenBuilder moveTo(Object& o);
[[nodiscard]] TweenBuilder rotateTo(Object& o);
[[nodiscard]] TweenBuilder scaleTo(Object& o);
[[nodiscard]] TweenBuilder shakePosition(Object& o);
[[nodiscard]] TweenBuilder punchRotation(Object& o);
[[nodiscard]] TweenBuilder punchScale(Object& o);
[[nodiscard]] TweenBuilder colorTo(Object& o);
[[nodiscard]] TweenBuilder fadeTo(Object& o);
[[nodiscard]] TweenBuilder valueTo(Object& o);
}  // namespace tween

class TweenSystem {
public:
    explicit TweenSystem(World& w) : world_(w) {}
    void add(const TweenSpec& s);
    /// Advances every tween by `dt` scaled seconds; finished tweens send their completion message.
    void advance(float dt);
    /// Stops every tween on an object (iTween's Stop).
    void stop(const Object& o);
    size_t count() const { return running_.size(); }
    void clear() { running_.clear(); }

private:
    struct Running {
        explicit Running(TweenSpec s) : spec(std::move(s)) {}
        TweenSpec spec;
        float elapsed = 0;
        bool begun = false;
        vec3 start{0};
        vec3 shakeOffset{0};  // what the shake added at its last step
        quat startRot{1, 0, 0, 0};
        vec3 startEuler{0};
        std::vector<Color> startColors;
    };
    void begin(Running& r, Object& o);
    void apply(Running& r, Object& o, float t);
    World& world_;
    std::vector<Running> running_;
    std::vector<TweenSpec> pending_;
    bool advancing_ = false;
};

}  // namespace ls
