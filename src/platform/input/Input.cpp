#include "platform/input/Input.h"

#include <cmath>

namespace ls {

namespace {
// A stick reading closer to centre than this counts as released (worn sticks rest off-centre).
constexpr float kStickDeadZone = 0.15f;

float sign(float x) { return x > 0 ? 1.0f : x < 0 ? -1.0f : 0.0f; }
}  // namespace

Input::Input() = default;
Input::~Input() = default;

bool Input::getKey(const std::string& k) const { return held_.count(k) != 0; }
bool Input::getKeyDown(const std::string& k) const { return down_.count(k) != 0; }
bool Input::getKeyUp(const std::string& k) const { return up_.count(k) != 0; }
bool Input::getMouseButton(int button) const { return button == 0 && mouseHeld_; }
bool Input::getMouseButtonDown(int button) const { return button == 0 && mouseDown_; }
bool Input::getMouseButtonUp(int button) const { return button == 0 && mouseUp_; }

// Events are queued as they arrive and applied when the next frame begins, so a press made between
// two frames (by SDL, a script or the bot) is seen as "went down" for exactly one whole frame.
void Input::pressKey(const std::string& k) { pending_.push_back({Event::Kind::KeyDown, k, vec2(0), 0}); }
void Input::releaseKey(const std::string& k) { pending_.push_back({Event::Kind::KeyUp, k, vec2(0), 0}); }
void Input::pointerDown(vec2 p) { pending_.push_back({Event::Kind::PointerDown, {}, p, 0}); }
void Input::pointerUp(vec2 p) { pending_.push_back({Event::Kind::PointerUp, {}, p, 0}); }
void Input::pointerMove(vec2 p) { pending_.push_back({Event::Kind::PointerMove, {}, p, 0}); }
void Input::touchDown(int id, vec2 p) { pending_.push_back({Event::Kind::TouchDown, {}, p, id}); }
void Input::touchMove(int id, vec2 p) { pending_.push_back({Event::Kind::TouchMove, {}, p, id}); }
void Input::touchUp(int id, vec2 p) { pending_.push_back({Event::Kind::TouchUp, {}, p, id}); }

void Input::setAcceleration(vec3 a) {
    acceleration_ = a;
    directAcceleration_ = true;
}

void Input::setSensorAcceleration(vec3 raw) {
    orientation_ = orientationFrom(raw);
    if (!tiltSteers) return;
    rawTilt_ = raw.x;
    acceleration_ = vec3(tuneTilt(raw.x), raw.y, raw.z);
    directAcceleration_ = true;
}

void Input::holdSteerButton(int side, bool held) {
    bool& b = steerButtons_[side < 0 ? 0 : 1];
    if (held && !b) directAcceleration_ = false;
    b = held;
}

DeviceOrientation Input::orientationFrom(vec3 a) {
    // Gravity mostly along one axis decides; near the diagonals (or in free fall) it is unknown.
    constexpr float kDominant = 0.6f;
    vec3 m = glm::abs(a);
    if (m.z >= kDominant && m.z >= m.x && m.z >= m.y) return a.z < 0 ? DeviceOrientation::FaceUp : DeviceOrientation::FaceDown;
    if (m.y >= kDominant && m.y >= m.x) return a.y < 0 ? DeviceOrientation::Portrait : DeviceOrientation::Unknown;
    if (m.x >= kDominant) return a.x < 0 ? DeviceOrientation::LandscapeLeft : DeviceOrientation::LandscapeRight;
    return DeviceOrientation::Unknown;
}

void Input::setStickX(float x) {
    stickX_ = std::fabs(x) < kStickDeadZone ? 0.0f : std::clamp(x, -1.0f, 1.0f);
    if (stickX_ != 0) directAcceleration_ = false;
}

// Queued like any other release, so the next frame sees every key and the pointer go up.
void Input::releaseAll() {
    std::set<std::string> keys = held_;
    for (const auto& e : pending_)
        if (e.kind == Event::Kind::KeyDown) keys.insert(e.key);
    for (const auto& k : keys) releaseKey(k);
    for (const auto& t : touches_)
        if (t.phase != Touch::Phase::Ended) touchUp(t.id, t.position);
    if (mouseHeld_) pointerUp(pointer_);
    stickX_ = 0;
    steerButtons_[0] = steerButtons_[1] = false;
}

void Input::resetState() {
    pending_.clear();
    primaryTouch_ = -1;
    held_.clear();
    down_.clear();
    up_.clear();
    mouseHeld_ = mouseDown_ = mouseUp_ = false;
    pointer_ = vec2(0);
    touches_.clear();
    acceleration_ = {0, 0, -1};
    orientation_ = DeviceOrientation::FaceUp;
    keyTilt_ = 0;
    stickX_ = 0;
    directAcceleration_ = false;
    rawTilt_ = 0;
    pending_rumble_ = {};
}

bool Input::tiltKeyHeld(int side) const {
    if (side < 0) return steerButtons_[0] || getKey("LeftArrow") || getKey("A") || (!steerLeft_.empty() && getKey(steerLeft_));
    return steerButtons_[1] || getKey("RightArrow") || getKey("D") || (!steerRight_.empty() && getKey(steerRight_));
}

float Input::tuneTilt(float raw) const {
    float x = raw - tiltNeutral;
    if (deadZone > 0) {
        // The zone is cut out and the rest stretched, so full tilt stays full tilt.
        const float dz = std::min(deadZone, 0.9f);
        x = std::fabs(x) <= dz ? 0.0f : sign(x) * (std::fabs(x) - dz) / (1 - dz);
    }
    return x * tiltSensitivity;
}

void Input::apply(const Event& e) {
    switch (e.kind) {
    case Event::Kind::KeyDown:
        if (held_.insert(e.key).second) {
            down_.insert(e.key);
            if (e.key == "LeftArrow" || e.key == "RightArrow" || e.key == "A" || e.key == "D" ||
                (!steerLeft_.empty() && e.key == steerLeft_) || (!steerRight_.empty() && e.key == steerRight_))
                directAcceleration_ = false;
        }
        break;
    case Event::Kind::KeyUp:
        if (held_.erase(e.key)) up_.insert(e.key);
        break;
    case Event::Kind::PointerDown:
        pointer_ = e.p;
        if (!mouseHeld_) mouseDown_ = true;
        mouseHeld_ = true;
        break;
    case Event::Kind::PointerUp:
        pointer_ = e.p;
        if (mouseHeld_) mouseUp_ = true;
        mouseHeld_ = false;
        break;
    case Event::Kind::PointerMove: pointer_ = e.p; break;
    case Event::Kind::TouchDown: {
        Touch t;
        t.id = e.id;
        t.position = e.p;
        t.phase = Touch::Phase::Began;
        touches_.push_back(t);
        if (primaryTouch_ < 0) {
            primaryTouch_ = e.id;
            apply({Event::Kind::PointerDown, {}, e.p, 0});
        }
        break;
    }
    case Event::Kind::TouchMove:
        for (auto& t : touches_)
            if (t.id == e.id && t.phase != Touch::Phase::Ended) {
                t.position = e.p;
                if (t.phase != Touch::Phase::Began) t.phase = Touch::Phase::Moved;
            }
        if (e.id == primaryTouch_) pointer_ = e.p;
        break;
    case Event::Kind::TouchUp:
        for (auto& t : touches_)
            if (t.id == e.id) {
                t.position = e.p;
                t.phase = Touch::Phase::Ended;
            }
        if (e.id == primaryTouch_) {
            primaryTouch_ = -1;
            apply({Event::Kind::PointerUp, {}, e.p, 0});
        }
        break;
    }
}

void Input::beginFrame(float realDt) {
    down_.clear();
    up_.clear();
    mouseDown_ = mouseUp_ = false;
    // Touches that ended last frame are gone; the rest have been seen once and rest until moved.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (auto& t : touches_) t.phase = Touch::Phase::Stationary;
    if (onFrameWritten) {
        Written w{{pending_.begin(), pending_.end()}, acceleration_, orientation_, stickX_, directAcceleration_};
        onFrameWritten(w);
        pending_.assign(w.events.begin(), w.events.end());
        acceleration_ = w.acceleration;
        orientation_ = w.orientation;
        stickX_ = w.stickX;
        directAcceleration_ = w.directAcceleration;
    }
    while (!pending_.empty()) {
        Event e = std::move(pending_.front());
        pending_.pop_front();
        apply(e);
    }

    // Keyboard tilt eases towards the held side like a phone being turned in the hands: away from
    // level at the rise rate, back towards level (also on the way to the other side) at the fall rate.
    float target = (tiltKeyHeld(+1) ? 1.0f : 0.0f) - (tiltKeyHeld(-1) ? 1.0f : 0.0f);
    float t = std::max(realDt, 0.0f);
    while (t > 0) {
        if (keyTilt_ != 0 && (target == 0 || sign(keyTilt_) != sign(target))) {
            float need = std::fabs(keyTilt_) * kTiltFallSeconds;
            if (need > t) {
                keyTilt_ -= sign(keyTilt_) * t / kTiltFallSeconds;
                break;
            }
            keyTilt_ = 0;
            t -= need;
            continue;
        }
        if (target == 0) break;
        float step = t / kTiltRiseSeconds;
        keyTilt_ = std::fabs(target - keyTilt_) <= step ? target : keyTilt_ + sign(target - keyTilt_) * step;
        break;
    }

    if (!directAcceleration_) {
        rawTilt_ = stickX_ != 0 ? stickX_ : keyTilt_;
        float x = stickX_ != 0 ? tuneTilt(stickX_) : keyTilt_ * tiltSensitivity;
        acceleration_ = vec3(x, 0, -1);
    }
}

}  // namespace ls
