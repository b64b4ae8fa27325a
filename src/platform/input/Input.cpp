// Placeholder until the input service lands.
#include "platform/input/Input.h"

namespace ls {

Input::Input() = default;
Input::~Input() = default;
bool Input::getKey(const std::string& k) const { return held_.count(k) != 0; }
bool Input::getKeyDown(const std::string& k) const { return down_.count(k) != 0; }
bool Input::getKeyUp(const std::string& k) const { return up_.count(k) != 0; }
bool Input::getMouseButton(int) const { return mouseHeld_; }
bool Input::getMouseButtonDown(int) const { return mouseDown_; }
bool Input::getMouseButtonUp(int) const { return mouseUp_; }
void Input::beginFrame(float) { down_.clear(); up_.clear(); mouseDown_ = mouseUp_ = false; }
void Input::pressKey(const std::string& k) { if (held_.insert(k).second) down_.insert(k); }
void Input::releaseKey(const std::string& k) { if (held_.erase(k)) up_.insert(k); }
void Input::pointerDown(vec2 p) { pointer_ = p; mouseHeld_ = true; mouseDown_ = true; }
void Input::pointerUp(vec2 p) { pointer_ = p; mouseHeld_ = false; mouseUp_ = true; }
void Input::pointerMove(vec2 p) { pointer_ = p; }
void Input::setAcceleration(vec3 a) { acceleration_ = a; directAcceleration_ = true; }
void Input::setStickX(float x) { stickX_ = x; }

}  // namespace ls
