// Placeholder until the interface lands.
#include "platform/ui/Widgets.h"

#include "platform/World.h"

namespace ls {

LS_REGISTER_COMPONENT(Canvas, Component)
void Canvas::reflect(TypeBuilder<Canvas>&) {}
// Fixed at 1, so one reference unit is one pixel at any window size.
float Canvas::scaleFactor() const { return 1; }
LS_REGISTER_COMPONENT(RectTransform, Component)
void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin).field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot).field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}
// An empty rectangle, which by rectContains holds no point.
vec4 RectTransform::screenRect() const { return {0, 0, 0, 0}; }
LS_REGISTER_ABSTRACT(Graphic, Component)
void Graphic::reflect(TypeBuilder<Graphic>& t) { t.field("color", &Graphic::color); }
LS_REGISTER_COMPONENT(Text, Graphic)
void Text::reflect(TypeBuilder<Text>& t) { t.field("text", &Text::text).field("fontSize", &Text::fontSize); }
LS_REGISTER_COMPONENT(Image, Graphic)
void Image::reflect(TypeBuilder<Image>& t) { t.field("sprite", &Image::sprite).field("fillAmount", &Image::fillAmount); }
LS_REGISTER_COMPONENT(RawImage, Graphic)
void RawImage::reflect(TypeBuilder<RawImage>& t) { t.field("texture", &RawImage::texture); }
LS_REGISTER_COMPONENT(Button, Component)
void Button::reflect(TypeBuilder<Button>& t) { t.field("interactable", &Button::interactable); }
void Button::click() {
    // The lists run in parallel: entry k of the operations goes to target k with argument k. An
    // operation without a target entry is left out, and one without an argument gets a default
    // Value. Example: three operations, two targets and one argument send at most two messages,
    // the second with a default Value. The sizes are read again on each pass, and a target that no
    // longer resolves is skipped without stopping the rest.
    for (size_t k = 0; k < onClickOps.size() && k < onClickTargets.size(); ++k)
        if (Object* o = onClickTargets[k].get())
            world().sendMessage(*o, onClickOps[k], k < onClickArgs.size() ? onClickArgs[k] : Value());
}
LS_REGISTER_COMPONENT(Slider, Component)
void Slider::reflect(TypeBuilder<Slider>& t) { t.field("value", &Slider::value).field("minValue", &Slider::minValue).field("maxValue", &Slider::maxValue); }
// An empty or reversed range gives 0, which also keeps the division away from zero.
float Slider::normalizedValue() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0; }
LS_REGISTER_COMPONENT(Selectable, Component)
void Selectable::reflect(TypeBuilder<Selectable>& t) { t.field("selectable", &Selectable::selectable); }

}  // namespace ls

#include "platform/ui/UiDraw.h"

namespace ls {
void installInterface(World&) {}
void buildInterfaceDrawList(World&, int, int, std::vector<DrawBatch2D>&) {}
// Null is the declared answer for having no font, so callers must check it before using the quads.
const Texture* layoutText(World&, const Font*, int, const std::string&, TextAnchor, std::vector<GlyphQuad>&) { return nullptr; }
void buildOverlayText(World&, const std::string&, vec2, int, Color, std::vector<DrawBatch2D>&) {}
}  // namespace ls
