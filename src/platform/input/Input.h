// The input state of one frame: keys, the primary pointer, touches, device acceleration and
// orientation. Every source (SDL events, gamepad, desktop tilt, scenario scripts, the autoplay bot)
// feeds the same state; game code never asks where input came from.
#pragma once

#include "platform/Math.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ls {

enum class DeviceOrientation { Unknown, Portrait, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

struct Touch {
    int id = 0;
    vec2 position{0};  // pixels, origin bottom left
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input {
public:
    Input();
    ~Input();

    // --- what game code reads --------------------------------------------------------------------
    /// Key names: "Escape", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space",
    /// "RightControl", "Return", "Tab", "A" … "Z", "0" … "9", "F1" … "F12", "GamepadB".
    bool getKey(const std::string& key) const;
    bool getKeyDown(const std::string& key) const;
    bool getKeyUp(const std::string& key) const;
    /// The back key of the menus: Escape (also a gamepad's Back and Start) or a gamepad's B, which
    /// the pump sends as "GamepadB" besides "Space" (the brake of a ride).
    bool getBack() const { return getKey("Escape") || getKey("GamepadB"); }
    bool getBackDown() const { return getKeyDown("Escape") || getKeyDown("GamepadB"); }
    bool getBackUp() const { return getKeyUp("Escape") || getKeyUp("GamepadB"); }
    /// Whether any key went down in this frame.
    bool anyKeyDown() const { return !down_.empty(); }
    /// The primary pointer (mouse or first touch). Button 0 only.
    bool getMouseButton(int button = 0) const;
    bool getMouseButtonDown(int button = 0) const;
    bool getMouseButtonUp(int button = 0) const;
    vec2 mousePosition() const { return pointer_; }  // pixels, origin bottom left
    const std::vector<Touch>& touches() const { return touches_; }
    /// Device acceleration in units of gravity: x across the screen (tilt), y up the screen, z out.
    vec3 acceleration() const { return acceleration_; }
    DeviceOrientation deviceOrientation() const { return orientation_; }

    // --- what sources write ------------------------------------------------------------------------
    /// Starts a frame: went-down / went-up flags of the last frame are cleared; desktop tilt eases.
    void beginFrame(float realDt);
    void pressKey(const std::string& key);
    void releaseKey(const std::string& key);
    void pointerDown(vec2 p);
    void pointerUp(vec2 p);
    void pointerMove(vec2 p);
    /// Scripts and sensors set acceleration directly (replacing keyboard tilt until keys are used).
    void setAcceleration(vec3 a);
    void setOrientation(DeviceOrientation o) { orientation_ = o; }
    /// A gamepad stick x in -1..1 (0 when released).
    void setStickX(float x);
    /// A raw accelerometer reading in units of gravity; calibration (tiltNeutral, tiltSensitivity)
    /// is applied to x. Like setAcceleration, it replaces keyboard tilt until a tilt key is used.
    void setSensorAcceleration(vec3 raw);
    /// Which way a device lies, from its acceleration in units of gravity (the axis gravity pulls along).
    static DeviceOrientation orientationFrom(vec3 acceleration);
    /// Touches by finger id; the first finger down is also the primary pointer.
    void touchDown(int id, vec2 p);
    void touchMove(int id, vec2 p);
    void touchUp(int id, vec2 p);
    /// Asks the gamepads to rumble (those that can); the strongest request of a frame wins.
    struct Rumble {
        float strength = 0;  // 0..1
        float seconds = 0;
    };
    void rumble(float strength, float seconds) {
        if (strength >= pending_rumble_.strength) pending_rumble_ = {strength, seconds};
        ++rumbles_;
    }
    /// The request waiting for the pads, cleared (the event pump takes it).
    Rumble takeRumble() { return std::exchange(pending_rumble_, Rumble{}); }
    /// How many rumbles were asked for so far (tests).
    int rumbleCount() const { return rumbles_; }
    /// Releases every key, the pointer and all touches (focus lost, scene tests).
    void releaseAll();
    /// Forgets every key, pointer, touch, tilt and queued write, as a new input starts; the
    /// tuning, the steering keys and the frame hook stay.
    void resetState();
    /// The eased keyboard tilt, -1..1, before sensitivity (tests and the tilt hint).
    float keyTilt() const { return keyTilt_; }
    /// The tilt reading before calibration: the sensor's, the stick's or the keys' eased tilt.
    float rawTilt() const { return rawTilt_; }

    // Desktop tilt tuning.
    float tiltSensitivity = 1.0f;   // multiplies the eased tilt
    float tiltNeutral = 0.0f;       // calibration: the reading that counts as level
    float deadZone = 0.0f;          // readings this close to level (after calibration) count as level
    /// Whether the device's tilt steers (sensor readings); false leaves steering to the keys, a
    /// stick and the on-screen steering buttons. The reading still decides the orientation.
    bool tiltSteers = true;
    /// An on-screen steering button (side -1 left, +1 right) held or let go. Held buttons steer as
    /// the steering keys do, eased the same way, from the next frame on.
    void holdSteerButton(int side, bool held);
    bool steerButtonHeld(int side) const { return steerButtons_[side < 0 ? 0 : 1]; }
    /// Extra keys that steer left and right, besides the arrows and A/D.
    void setSteeringKeys(std::string left, std::string right) {
        steerLeft_ = std::move(left);
        steerRight_ = std::move(right);
    }
    /// A calibrated reading: the neutral taken off, the dead zone cut out, the sensitivity applied.
    float tuneTilt(float raw) const;
    static constexpr float kTiltRiseSeconds = 0.25f;  // from level to full tilt while a key is held
    static constexpr float kTiltFallSeconds = 0.15f;  // from full tilt back to level on release

    /// One write of a source, queued until the next frame begins.
    struct Event {
        enum class Kind { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, TouchDown, TouchMove, TouchUp } kind;
        std::string key;
        vec2 p{0};
        int id = 0;
    };
    /// What the sources wrote for the frame that is beginning: the queued events and the values
    /// set directly. A recorder reads it; a replay replaces it with what was recorded.
    struct Written {
        std::vector<Event> events;
        vec3 acceleration{0, 0, -1};
        DeviceOrientation orientation = DeviceOrientation::FaceUp;
        float stickX = 0;
        bool directAcceleration = false;
    };
    /// When set, called at the start of every beginFrame with what the sources wrote; whatever
    /// it leaves in `Written` is what the frame sees.
    std::function<void(Written&)> onFrameWritten;

private:
    void apply(const Event& e);
    bool tiltKeyHeld(int side) const;

    std::deque<Event> pending_;  // arrived since the last frame began; applied in beginFrame
    int primaryTouch_ = -1;      // finger id acting as the primary pointer, -1 for none
    std::set<std::string> held_, down_, up_;
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    vec2 pointer_{0};
    std::vector<Touch> touches_;
    vec3 acceleration_{0, 0, -1};
    DeviceOrientation orientation_ = DeviceOrientation::FaceUp;
    float keyTilt_ = 0;
    float stickX_ = 0;
    bool directAcceleration_ = false;
    std::string steerLeft_, steerRight_;
    bool steerButtons_[2] = {false, false};
    float rawTilt_ = 0;
    Rumble pending_rumble_;
    int rumbles_ = 0;
};

}  // namespace ls
