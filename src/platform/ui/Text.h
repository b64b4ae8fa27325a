// A text widget: UTF-8 text laid out in its rectangle with a font at a size in reference units.
#pragma once

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

#include <memory>
#include <string>

namespace ls {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// Text drawn with glyphs from a font atlas; "\n" breaks lines, `wrap` breaks at the rectangle's
/// width (between words, or between any two Chinese characters).
class Text : public Graphic {
    LS_COMPONENT(Text)
public:
    std::string text;
    std::shared_ptr<Font> font;  // null: the default font
    int fontSize = 28;           // reference units
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    bool bestFit = false;        // shrink (never grow) until the text fits its rectangle
    // A rim around every glyph, so the text reads over a busy 3D scene; none while transparent.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 2;      // reference units
};

}  // namespace ls

LS_ENUM(ls::TextAlign, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
        {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8});
