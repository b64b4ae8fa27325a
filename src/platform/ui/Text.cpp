/*
 * Registers Text as a Graphic and names its own fields for reflection: the wording, font and size,
 * then alignment, fitting and outline.
 */
#include "platform/ui/Text.h"

namespace ls {

LS_REGISTER_COMPONENT(Text, Graphic)

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("bestFit", &Text::bestFit)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth);
}

}  // namespace ls
