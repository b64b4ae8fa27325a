// A hold-to-use control bound in the scene: a key, or a flat 3D button hit by a ray from an
// interface camera, sends one operation when it goes down and another when that hold ends
// (wherever the pointer is then). A button can also send a click operation when it is released
// over itself, as the in-game buttons act. It works only while its own object is active.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Value.h"

#include <string>

namespace ls {
class Camera;
}

class ControlBinding : public ls::Behaviour {
    LS_COMPONENT(ControlBinding)
public:
    std::string key;                 // key name as the input knows it ("DownArrow", "F"); empty: none
    std::string buttonName;          // exact name of the 3D button's object; empty: none
    ls::Ref<ls::Camera> camera;      // the camera the button is seen through
    float rayLength = 500;           // units
    ls::Ref<ls::Object> target;      // receives the operations
    std::string pressOp, releaseOp;  // empty: nothing
    ls::Value pressArg, releaseArg;  // optional arguments
    std::string clickOp;             // buttons: sent when the pointer goes up over the button
    ls::Value clickArg;

    void update() override;
    void onDisable() override;

private:
    bool buttonUnderPointer() const;
    void send(const std::string& op, const ls::Value& arg);
    bool keyHeld_ = false;
    bool buttonHeld_ = false;
};
