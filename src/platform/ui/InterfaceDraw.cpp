// Turns the interface into textured triangles in screen pixels, and texts into glyph quads.
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

// Alpha multiplies too, so a half-clear tint on a half-clear colour gives 0.25.
Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// Appends triangles, merging into the last batch while texture and kind stay the same.
class Emitter {
public:
    explicit Emitter(std::vector<DrawBatch2D>& out) : out_(out) {}

    // Looks at the last batch alone, because joining an earlier one would change the paint order:
    // glyphs, a plain box, then glyphs again make three batches. The reference points into the
    // output vector, so use it before the next call, which may reallocate.
    DrawBatch2D& batch(const Texture* texture, bool coverage) {
        if (out_.empty() || out_.back().texture != texture || out_.back().coverage != coverage) {
            out_.emplace_back();
            out_.back().texture = texture;
            out_.back().coverage = coverage;
        }
        return out_.back();
    }
    /// uvMin goes with the min (bottom-left) corner, uvMax with the max (top-right) corner.
    void quad(const Texture* texture, bool coverage, vec2 min, vec2 max, vec2 uvMin, vec2 uvMax, Color c) {
        auto& t = batch(texture, coverage).triangles;
        // Corners run a bottom-left, b bottom-right, d top-right, e top-left; the two triangles
        // share the diagonal a-d.
        Vertex2D a{min, uvMin, c}, b{{max.x, min.y}, {uvMax.x, uvMin.y}, c}, d{max, uvMax, c}, e{{min.x, max.y}, {uvMin.x, uvMax.y}, c};
        t.insert(t.end(), {a, b, d, a, d, e});
    }

private:
    std::vector<DrawBatch2D>& out_;
};

enum class Look { Normal, Highlighted, Pressed, Disabled };

// The order of tests is the priority. A held button keeps its pressed look when the pointer slides
// off, since pressed_ is tested before hovered_ and stays set until release.
Look lookOf(const Button& b) {
    if (!b.isInteractable()) return Look::Disabled;
    if (b.pressed_) return Look::Pressed;
    if (b.hovered_) return Look::Highlighted;
    return Look::Normal;
}

/// The part of the texture a sprite covers: u left..right, v bottom..top (v counts from the top row).
struct SpriteUv {
    vec2 bottomLeft{0, 1}, topRight{1, 0};
};

SpriteUv uvOf(const Sprite* s) {
    SpriteUv uv;
    // Without a usable texture size the whole-texture default stands, which also avoids dividing
    // by zero.
    if (!s || !s->texture || s->texture->width <= 0 || s->texture->height <= 0) return uv;
    float tw = float(s->texture->width), th = float(s->texture->height);
    // Sprite y counts down from the top row, so the bottom edge is y + height: 64 rows starting at
    // 32 in a 128-row texture give v 0.75 at the bottom and 0.25 at the top.
    uv.bottomLeft = {s->x / tw, (s->y + s->height) / th};
    uv.topRight = {(s->x + s->width) / tw, s->y / th};
    return uv;
}

vec2 uvAt(const SpriteUv& uv, vec2 t) {  // t: 0..1 across the rectangle, y up
    return {uv.bottomLeft.x + (uv.topRight.x - uv.bottomLeft.x) * t.x, uv.bottomLeft.y + (uv.topRight.y - uv.bottomLeft.y) * t.y};
}

// Sweep of a radial fill in the rectangle's own unit square [-1, 1]², so a half fill covers
// half the rectangle whatever its shape. Angles in degrees, counter-clockwise from +x.
void radialFill(Emitter& em, const Texture* tex, vec4 r, const SpriteUv& uv, float amount, int origin, bool clockwise, Color c) {
    static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = kStart[std::clamp(origin, 0, 3)];
    float sweep = amount * 360;
    float dir = clockwise ? -1.0f : 1.0f;
    // Dividing by the larger component pushes the direction out to the square's border: 45 degrees
    // gives (1, 1), not a point on the circle.
    auto edgePoint = [](float deg) {
        float a = glm::radians(deg);
        vec2 d{std::cos(a), std::sin(a)};
        return d / std::max(std::abs(d.x), std::abs(d.y));
    };
    // Pairs of degrees travelled from the start and the border point reached there.
    std::vector<std::pair<float, vec2>> ring{{0.0f, edgePoint(start)}};
    for (int k = 0; k < 4; ++k) {
        float corner = 45.0f + 90.0f * float(k);
        // Degrees from the start to this corner in the fill direction. The 720 keeps fmod's
        // argument positive. Clockwise from the bottom, the corner at 225 gives -315 + 720 = 405,
        // so 45.
        float along = std::fmod(dir * (corner - start) + 720.0f, 360.0f);
        // Corners inside the sweep must become ring points, or a triangle's outer edge would cut
        // straight across them.
        if (along > 0 && along < sweep) ring.push_back({along, edgePoint(corner)});
    }
    // Corners were visited counter-clockwise from +x, so they are put in travel order; the start
    // point stays first.
    std::sort(ring.begin() + 1, ring.end(), [](auto& a, auto& b) { return a.first < b.first; });
    ring.push_back({sweep, edgePoint(start + dir * sweep)});
    vec2 half{r.z * 0.5f, r.w * 0.5f};
    vec2 centre{r.x + half.x, r.y + half.y};
    auto vertex = [&](vec2 n) { return Vertex2D{centre + n * half, uvAt(uv, (n + 1.0f) * 0.5f), c}; };
    auto& tris = em.batch(tex, false).triangles;
    // A fan about the centre. A quarter fill from the bottom passes one corner and makes two
    // triangles; a full one passes four and makes five, ending where it began.
    for (size_t k = 0; k + 1 < ring.size(); ++k) tris.insert(tris.end(), {vertex({0, 0}), vertex(ring[k].second), vertex(ring[k + 1].second)});
}

// The sprite comes separately from the image because a button may swap it for the current look.
// With no texture the batch is plain colour.
void drawImage(Emitter& em, const Image& img, const Sprite* sprite, vec4 r, Color c) {
    const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    SpriteUv uv = uvOf(sprite);
    // Shrinks the rectangle about its centre to the sprite's shape: a 100×50 sprite in a 200×200
    // rectangle becomes 200×100, moved up by 50. Rectangles with a zero or negative side are left
    // as they are, since their ratio would mean nothing here.
    if (img.preserveAspect && sprite && sprite->width > 0 && sprite->height > 0 && r.z > 0 && r.w > 0) {
        float aspect = sprite->width / sprite->height;
        if (r.z / r.w > aspect) {
            float w = r.w * aspect;
            r.x += (r.z - w) * 0.5f, r.z = w;
        } else {
            float h = r.z / aspect;
            r.y += (r.w - h) * 0.5f, r.w = h;
        }
    }
    vec2 lo{r.x, r.y}, hi{r.x + r.z, r.y + r.w};
    if (!img.filled) {
        em.quad(tex, false, lo, hi, uv.bottomLeft, uv.topRight, c);
        return;
    }
    float a = std::clamp(img.fillAmount, 0.0f, 1.0f);
    // Written as a negation so that a NaN amount also draws nothing.
    if (!(a > 0)) return;
    switch (img.fillMethod) {
        case FillMethod::Horizontal: {
            vec2 t0{0, 0}, t1{1, 1};
            // The same fractions cut both the rectangle and the texture, so the picture is
            // revealed rather than squashed. From the right edge with amount 0.25, t runs from
            // 0.75 to 1.
            if (img.fillOrigin == 1) t0.x = 1 - a; else t1.x = a;
            em.quad(tex, false, lo + (hi - lo) * t0, lo + (hi - lo) * t1, uvAt(uv, t0), uvAt(uv, t1), c);
            break;
        }
        case FillMethod::Vertical: {
            vec2 t0{0, 0}, t1{1, 1};
            if (img.fillOrigin == 1) t0.y = 1 - a; else t1.y = a;
            em.quad(tex, false, lo + (hi - lo) * t0, lo + (hi - lo) * t1, uvAt(uv, t0), uvAt(uv, t1), c);
            break;
        }
        case FillMethod::Radial360:
            radialFill(em, tex, r, uv, a, img.fillOrigin, img.fillClockwise, c);
            break;
    }
}

// Glyphs are rasterised at the font size times the canvas scale; local scale (tweens that pop
// a panel in) only stretches the quads, so it never asks the atlas for a new size each frame.
void drawText(World& world, Emitter& em, const Text& text, const UiFrame& frame, Color c) {
    if (text.text.empty()) return;
    vec2 stretch = frame.unit / std::max(frame.canvasScale, 1e-6f);
    if (!(stretch.x > 1e-3f) || !(stretch.y > 1e-3f)) return;
    const vec4 r = frame.rect;
    vec2 box{std::abs(r.z) / stretch.x, std::abs(r.w) / stretch.y};  // the rectangle in raster pixels
    int col = int(text.alignment) % 3, row = int(text.alignment) / 3;
    TextStyle style;
    style.pixelSize = std::max(1, int(std::lround(float(text.fontSize) * frame.canvasScale)));
    style.wrapWidth = text.wrap ? box.x : 0;
    style.hAlign = col;
    style.boxWidth = box.x;
    const bool outlined = text.outlineColor.a > 0 && text.outlineWidth > 0;
    style.outline = outlined ? text.outlineWidth * frame.canvasScale : 0;  // raster pixels
    TextBlock block;
    if (!layoutTextBlock(world, text.font.get(), text.text, style, block)) return;
    // Best fit only shrinks, in steps of a tenth, down to a legible minimum.
    while (text.bestFit && style.pixelSize > 6 && (block.height > box.y || block.width > box.x)) {
        style.pixelSize = std::max(6, int(float(style.pixelSize) * 0.9f));
        layoutTextBlock(world, text.font.get(), text.text, style, block);
    }
    float rx = std::min(r.x, r.x + r.z), ry = std::min(r.y, r.y + r.w);
    float h = block.height * stretch.y, rh = std::abs(r.w);
    float top = row == 0 ? ry + rh : row == 1 ? ry + (rh + h) * 0.5f : ry + h;
    vec2 origin{std::round(rx), std::round(top)};
    if (outlined) {
        Color rim = text.outlineColor;
        rim.a *= c.a;  // fades with the text
        for (auto& g : block.outlines)
            em.quad(block.atlas, true, origin + g.min * stretch, origin + g.max * stretch, g.uvMin, g.uvMax, rim);
    }
    for (auto& g : block.glyphs)
        em.quad(block.atlas, true, origin + g.min * stretch, origin + g.max * stretch, g.uvMin, g.uvMax, c);
}

// Glyph atlas coordinates are kept in pixels while building: an atlas can grow during the
// frame, and only its final size is right for every glyph.
void normaliseGlyphUvs(std::vector<DrawBatch2D>& batches, size_t from) {
    for (size_t k = from; k < batches.size(); ++k) {
        auto& b = batches[k];
        // Coverage batches hold pixel coordinates; the others are already 0..1 and must not be
        // divided. For the same reason a batch may pass through here once only.
        if (!b.coverage || !b.texture || b.texture->width <= 0 || b.texture->height <= 0) continue;
        vec2 size{float(b.texture->width), float(b.texture->height)};
        for (auto& v : b.triangles) v.uv /= size;
    }
}

}  // namespace

// Nodes are painted in the order collected, so later ones cover earlier ones, matching the pointer
// test, which searches from the end. Each object emits its graphics first and then its sliders.
void buildInterfaceDrawList(World& world, int screenWidth, int screenHeight, std::vector<DrawBatch2D>& out) {
    out.clear();
    std::vector<UiNode> nodes;
    collectInterface(world, screenWidth, screenHeight, nodes);
    Emitter em(out);
    for (const UiNode& n : nodes) {
        const Object& o = *n.object;
        const vec4 r = n.frame.rect;
        Button* button = nullptr;
        for (Button* b : o.getComponents<Button>())
            if (b->isActiveAndEnabled()) { button = b; break; }
        Look look = button ? lookOf(*button) : Look::Normal;
        bool tinted = false;  // a button's tint goes to the first graphic on its object
        for (Graphic* g : o.getComponents<Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            Color c = g->color;
            if (button && !tinted && button->transition == ButtonTransition::ColorTint) {
                c = c * (look == Look::Disabled ? button->disabledColor : look == Look::Pressed ? button->pressedColor
                         : look == Look::Highlighted ? button->highlightedColor : button->normalColor);
            }
            // Set even when this graphic turns out fully clear, so a second graphic on the object
            // never takes the tint instead.
            tinted = true;
            // A clear graphic emits nothing, yet it can still catch the pointer, which does not
            // look at colour.
            if (!(c.a > 0)) continue;
            if (auto* img = dynamic_cast<Image*>(g)) {
                const Sprite* sprite = img->sprite.get();
                if (button && button->transition == ButtonTransition::SpriteSwap) {
                    const Sprite* swap = look == Look::Disabled ? button->disabledSprite.get()
                                         : look == Look::Pressed ? button->pressedSprite.get()
                                         : look == Look::Highlighted ? button->highlightedSprite.get() : nullptr;
                    // A look with no sprite of its own keeps the image's sprite.
                    if (swap) sprite = swap;
                }
                drawImage(em, *img, sprite, r, c);
            } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
                vec4 u = raw->uvRect;
                // uvRect counts v up from the bottom, so it is flipped here: (0, 0, 1, 1) becomes
                // (0, 1) to (1, 0).
                em.quad(raw->texture.get(), false, {r.x, r.y}, {r.x + r.z, r.y + r.w}, {u.x, 1 - u.y}, {u.x + u.z, 1 - (u.y + u.w)}, c);
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                drawText(world, em, *text, n.frame, c);
            }
        }
        for (Slider* s : o.getComponents<Slider>()) {
            if (!s->isActiveAndEnabled()) continue;
            em.quad(nullptr, false, {r.x, r.y}, {r.x + r.z, r.y + r.w}, {0, 1}, {1, 0}, s->backgroundColor);
            float t = s->normalizedValue();
            // The fill is laid over the full-width background just emitted, from the left edge.
            if (t > 0) em.quad(nullptr, false, {r.x, r.y}, {r.x + r.z * t, r.y + r.w}, {0, 1}, {t, 0}, s->fillColor);
        }
    }
    // Has to follow the last text, because any layout before it may have enlarged an atlas.
    normaliseGlyphUvs(out, 0);
}

const Texture* layoutText(World& world, const Font* font, int pixelSize, const std::string& utf8, TextAnchor anchor,
                          std::vector<GlyphQuad>& out, float outlineEm, std::vector<GlyphQuad>* rims) {
    out.clear();
    if (rims) rims->clear();
    int col = int(anchor) % 3, row = int(anchor) / 3;
    TextStyle style;
    style.pixelSize = std::max(1, pixelSize);
    style.hAlign = col;
    if (rims && outlineEm > 0) style.outline = outlineEm * float(style.pixelSize);  // raster pixels
    TextBlock block;
    if (!layoutTextBlock(world, font, utf8, style, block)) return nullptr;
    vec2 offset{col == 0 ? 0.0f : col == 1 ? -block.width * 0.5f : -block.width,
                row == 0 ? 0.0f : row == 1 ? block.height * 0.5f : block.height};
    float em = float(style.pixelSize);
    // Read after the layout: the atlas may have grown while the rims went in.
    vec2 atlasSize{float(block.atlas->width), float(block.atlas->height)};
    auto put = [&](const std::vector<PlacedGlyph>& from, std::vector<GlyphQuad>& to) {
        for (auto& g : from) to.push_back({(g.min + offset) / em, (g.max + offset) / em, g.uvMin / atlasSize, g.uvMax / atlasSize});
    };
    put(block.glyphs, out);
    if (rims) put(block.outlines, *rims);
    return block.atlas;
}

void buildOverlayText(World& world, const std::string& utf8, vec2 centre, int pixelSize, Color color,
                      std::vector<DrawBatch2D>& out, float wrapWidth) {
    TextStyle style;
    style.pixelSize = std::max(1, pixelSize);
    style.wrapWidth = std::max(0.0f, wrapWidth);
    style.hAlign = 1;
    TextBlock block;
    if (!layoutTextBlock(world, nullptr, utf8, style, block) || block.glyphs.empty()) return;
    // Built apart and appended whole, so nothing merges into batches already in `out`.
    std::vector<DrawBatch2D> own;
    Emitter em(own);
    vec2 origin{std::round(centre.x - block.width * 0.5f), std::round(centre.y + block.height * 0.5f)};
    vec2 pad{float(style.pixelSize) * 0.6f, float(style.pixelSize) * 0.3f};
    // A dark box behind the line keeps it readable over any scene.
    em.quad(nullptr, false, origin + vec2(-pad.x, -block.height - pad.y), origin + vec2(block.width + pad.x, pad.y), {0, 1}, {1, 0},
            Color{0, 0, 0, 0.6f * color.a});
    for (auto& g : block.glyphs) em.quad(block.atlas, true, origin + g.min, origin + g.max, g.uvMin, g.uvMax, color);
    normaliseGlyphUvs(own, 0);
    for (auto& b : own) out.push_back(std::move(b));
}

}  // namespace ls
