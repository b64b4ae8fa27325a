/*
 * Computes how many screen pixels one reference unit of an interface layout covers.
 */
#include "platform/ui/Canvas.h"

#include "platform/World.h"
#include "platform/render/Graphics.h"

#include <cmath>

namespace ls {

LS_REGISTER_COMPONENT(Canvas, Component)

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("minAspect", &Canvas::minAspect);
}

float Canvas::scaleFactor() const { return scaleFactorFor(world().graphics().width(), world().graphics().height()); }

float Canvas::scaleFactorFor(int screenWidth, int screenHeight) const {
    // A zero size would break the divisions and logarithms below, so the scale is then 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    // Blending in log space keeps a 2× wider and 2× shorter screen at the same scale when matching halfway.
    float w = std::log2(float(screenWidth) / referenceResolution.x);
    float h = std::log2(float(screenHeight) / referenceResolution.y);
    // Reference 1280×720 on a 720×720 screen, matching halfway: w is about -0.83, h is 0, and the
    // scale is 0.75.
    float scale = std::exp2(w + (h - w) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
    const float aspect = float(screenWidth) / float(screenHeight);
    // With minAspect 1.5 the same square screen has aspect 1, so 0.75 shrinks to 0.5.
    if (minAspect > 0 && aspect < minAspect) scale *= aspect / minAspect;
    return scale;
}

}  // namespace ls
