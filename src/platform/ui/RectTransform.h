// The rectangle of a widget relative to its parent's rectangle.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace ls {

/// Where a widget sits: anchors (fractions of the parent rectangle), pivot, position and size in
/// reference units. Without one, an object under a canvas fills its parent. The object's local
/// position (x, y, reference units) is added to the anchored position and its local scale (x, y)
/// scales the rectangle about its pivot, so position and scale tweens move widgets too.
class RectTransform : public Component {
    LS_COMPONENT(RectTransform)
public:
    vec2 anchorMin{0.5f, 0.5f};
    vec2 anchorMax{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 anchoredPosition{0};
    vec2 sizeDelta{100, 100};
    /// The rectangle on screen in pixels (x, y of the bottom-left corner, width, height).
    vec4 screenRect() const;
};

}  // namespace ls
