// Root of an interface tree, scaled from a reference resolution to the screen.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace ls {

/// Root of an interface tree. Widgets draw only under an active canvas; canvases draw in
/// sortingOrder (ties: hierarchy order), later on top.
class Canvas : public Component {
    LS_COMPONENT(Canvas)
public:
    vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;  // 0: scale with width, 1: with height
    int sortingOrder = 0;
    /// Screens narrower than this width / height shrink the whole layout with their width, so a
    /// layout made for this shape still fits (0: never).
    float minAspect = 0;
    /// Pixels per reference unit on the current screen.
    float scaleFactor() const;
    /// The same for a given screen size (pixels).
    float scaleFactorFor(int screenWidth, int screenHeight) const;
};

}  // namespace ls
