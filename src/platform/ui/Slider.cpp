/*
 * Registers the slider's fields and converts its value to and from a 0..1 fraction of the range.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

namespace ls {

LS_REGISTER_COMPONENT(Slider, Component)

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("interactable", &Slider::interactable)
        .field("fillColor", &Slider::fillColor)
        .field("backgroundColor", &Slider::backgroundColor);
}

float Slider::normalizedValue() const {
    // Negated so that a NaN bound, like an empty or reversed range, gives 0 before the division.
    if (!(maxValue > minValue)) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// Example: in a range of 2 to 10, 0.25 gives 4, and 1.5 is capped to give 10.
void Slider::setNormalizedValue(float t) { value = minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace ls
