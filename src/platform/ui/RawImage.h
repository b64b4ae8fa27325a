// A raw-image widget: a texture shown through a rectangle of its coordinates.
#pragma once

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

#include <memory>

namespace ls {

/// A whole texture (or a part of it, `uvRect`) stretched over the rectangle.
class RawImage : public Graphic {
    LS_COMPONENT(RawImage)
public:
    std::shared_ptr<Texture> texture;  // null: plain colour
    vec4 uvRect{0, 0, 1, 1};           // x, y, w, h in texture fractions, y from the bottom
};

}  // namespace ls
