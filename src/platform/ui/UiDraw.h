// What the interface hands the drawing backend: textured triangles in screen pixels, and glyph
// quads for texts in the world. The interface lays out and rasterises; the backend only draws.
#pragma once

#include "platform/Math.h"
#include "platform/render/FrameInput.h"
#include "platform/render/Texture.h"

#include <string>
#include <vector>

namespace ls {

class World;
enum class TextAnchor;  // render/TextMesh.h

// Vertex2D and DrawBatch2D, the triangles the backend takes, are in render/FrameInput.h.

/// Hooks the interface into a new world: pointer and shortcut-key handling before update, and the
/// "sprite" and "font" asset loaders.
void installInterface(World& world);

/// The interface of every active canvas, in draw order, batched where order allows (replaces what
/// `out` held). Glyph batches have `coverage` set and refer to a font atlas.
void buildInterfaceDrawList(World& world, int screenWidth, int screenHeight, std::vector<DrawBatch2D>& out);

struct GlyphQuad {
    vec2 min, max;      // em units, x right, y up, origin at the anchor point
    vec2 uvMin, uvMax;  // atlas coordinates of the min (bottom-left) and max (top-right) corners
};

/// Lays out a text for drawing in the world; returns the glyph atlas the quads refer to
/// (nullptr when no font can be had). `font` may be null: the default font. With `rims`, each
/// glyph's outline `outlineEm` wide (em units), baked into the same atlas, goes there: one quad
/// under each glyph.
const Texture* layoutText(World& world, const Font* font, int pixelSize, const std::string& utf8, TextAnchor anchor,
                          std::vector<GlyphQuad>& out, float outlineEm = 0, std::vector<GlyphQuad>* rims = nullptr);

/// Draws a text straight onto the screen (overlays such as toasts), centred on `centre` (pixels)
/// over a dark translucent box; lines wider than `wrapWidth` (when > 0) wrap, each centred.
/// Appended to `out`.
void buildOverlayText(World& world, const std::string& utf8, vec2 centre, int pixelSize, Color color,
                      std::vector<DrawBatch2D>& out, float wrapWidth = 0);

}  // namespace ls
