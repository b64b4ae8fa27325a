// An image widget: a sprite (or plain colour) stretched over its rectangle, optionally filled.
#pragma once

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

#include <memory>

namespace ls {

enum class FillMethod { Horizontal, Vertical, Radial360 };

/// A picture in a rectangle. When `filled`, only the `fillAmount` part is drawn: horizontal and
/// vertical from the `fillOrigin` edge, radial as a sweep about the centre.
class Image : public Graphic {
    LS_COMPONENT(Image)
public:
    std::shared_ptr<Sprite> sprite;  // null: plain colour
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0..1 (values outside are capped when drawn)
    int fillOrigin = 0;    // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;
};

}  // namespace ls

LS_ENUM(ls::FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2});
