// A slider: a value between two bounds, drawn as a background with a fill from the left.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace ls {

/// Shows `value` in minValue..maxValue as a filled bar over its rectangle. When interactable,
/// pressing and dragging over it sets the value from the pointer's x.
class Slider : public Component {
    LS_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool interactable = false;
    Color fillColor{0.2f, 0.8f, 1, 1};
    Color backgroundColor{0, 0, 0, 0.5f};
    /// value as 0..1 of the range (capped).
    float normalizedValue() const;
    void setNormalizedValue(float t);
};

}  // namespace ls
