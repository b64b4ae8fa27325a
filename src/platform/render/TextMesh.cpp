/*
 * Exposes the text component's fields to reflection under the names given in reflect, and keeps
 * the component listed with the world's graphics while it is enabled: onDisable takes out what
 * onEnable put in.
 */
#include "platform/render/TextMesh.h"

#include "platform/World.h"
#include "platform/render/Graphics.h"

namespace ls {

LS_REGISTER_COMPONENT(TextMesh, Component)
void TextMesh::reflect(TypeBuilder<TextMesh>& t) {
    t.field("text", &TextMesh::text)
        .field("font", &TextMesh::font)
        .field("characterSize", &TextMesh::characterSize)
        .field("fontSize", &TextMesh::fontSize)
        .field("color", &TextMesh::color)
        .field("anchor", &TextMesh::anchor)
        .field("outlineColor", &TextMesh::outlineColor)
        .field("outlineWidth", &TextMesh::outlineWidth);
}
void TextMesh::onEnable() { world().graphics().add(*this); }
void TextMesh::onDisable() { world().graphics().remove(*this); }

}  // namespace ls
