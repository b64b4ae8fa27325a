// Glyph rendering: fonts found with fontconfig, rasterised by FreeType into an atlas per font and
// pixel size, filled on demand; and the layout of a text into positioned glyphs.
#pragma once

#include "platform/Math.h"
#include "platform/render/Texture.h"

#include <string>
#include <vector>

namespace ls {

class World;

/// One glyph of a laid-out text. Positions in pixels, y up, with the block's top-left corner at
/// (0, 0) (so glyphs sit at negative y). Atlas coordinates in pixels, v counting down from the
/// atlas's top row: uvMin goes with the glyph's bottom-left corner, uvMax with its top-right.
struct PlacedGlyph {
    vec2 min, max;
    vec2 uvMin, uvMax;
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    std::vector<PlacedGlyph> outlines;  // with TextStyle::outline: each glyph's rim, drawn under the glyphs
    float width = 0;      // the widest line, pixels
    float height = 0;     // lines × line height, pixels
    int lineHeight = 0;
    int lines = 0;
    Texture* atlas = nullptr;  // what the glyphs' atlas coordinates refer to
};

struct TextStyle {
    int pixelSize = 28;
    float wrapWidth = 0;  // > 0: break lines that would be wider (between words or Chinese characters)
    int hAlign = 0;       // 0 left, 1 centre, 2 right
    float boxWidth = 0;   // lines are aligned within this width (0: the widest line)
    float outline = 0;    // > 0: also lay out every glyph's rim this many pixels wide (baked into the atlas)
};

/// Registers the "font" loader: "default" is WenQuanYi Micro Hei; another name is a font file
/// (absolute, or under assets/fonts/) or a family that fontconfig matches. Glyphs a font lacks
/// come from the default font.
void registerFontLoader(World& world);

/// Lays out a UTF-8 text; false (and an empty block) when no font can be had. `font` may be null:
/// the default font. The atlas may grow while laying out; it never moves glyphs already in it.
bool layoutTextBlock(World& world, const Font* font, const std::string& utf8, const TextStyle& style, TextBlock& out);

/// UTF-8 to code points; malformed bytes read as U+FFFD.
std::u32string decodeUtf8(const std::string& utf8);

}  // namespace ls
