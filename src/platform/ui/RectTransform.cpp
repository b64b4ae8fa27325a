/*
 * Registers the component with its layout fields and gives its rectangle on screen.
 */
#include "platform/ui/RectTransform.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Layout.h"

namespace ls {

LS_REGISTER_COMPONENT(RectTransform, Component)

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

// Nothing is cached: every call climbs the ancestors and lays them out again, so the result
// follows any move or resize at once but costs more the deeper the object sits.
vec4 RectTransform::screenRect() const {
    UiFrame f = frameOf(object(), world().graphics().width(), world().graphics().height());
    return f.rect;
}

}  // namespace ls
