// The base of every widget that draws: a colour and whether it catches the pointer.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace ls {

/// A drawn widget. With raycastTarget it catches the pointer over its rectangle (and blocks
/// what lies below); without, the pointer passes through.
class Graphic : public Component {
    LS_COMPONENT(Graphic)
public:
    Color color = Color::white();
    bool raycastTarget = true;
    bool hasTint() const override { return true; }
    Color tint() const override { return color; }
    void setTint(Color c) override { color = c; }
};

}  // namespace ls
