// Keyboard and gamepad use of a menu: the arrows (or the d-pad) move a drawn focus between the
// buttons a pointer could press, Tab steps through them in reading order, Return (or the pad's A
// or X) presses the focused one. The focus shows once one of those keys is used and hides again
// when the pointer is pressed. It sits on its own object at the end of the canvas, whose
// rectangle it fits around the focused button, so its children draw the frame over everything.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace ls {
class Button;
}

class MenuFocus : public ls::Behaviour {
    LS_COMPONENT(MenuFocus)
public:
    float padding = 8;  // reference units around the focused button

    void start() override;
    void lateUpdate() override;

    ls::Button* focused() const { return focused_.get(); }

private:
    void showFrame(bool on);
    ls::Ref<ls::Button> focused_;
    bool keyboard_ = false;
};
