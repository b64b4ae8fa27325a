/*
 * Finds and opens fonts, renders their glyphs on demand into one texture atlas per face and pixel
 * size, and lays out text as positioned quads over that atlas. registerFontLoader() must run
 * before fonts are asked for, since loadFont() is reached through the asset registry.
 * layoutTextBlock() then resolves a FontFace, picks its SizedAtlas, breaks the decoded text into
 * lines while glyphFor() fills the atlas, and places the glyphs in a second pass. Atlases live in
 * their FontFace and are only added to, so glyph positions stay valid for later layouts.
 */
#include "platform/ui/Fonts.h"

#include "platform/Assets.h"
#include "platform/World.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <unordered_map>

namespace ls {

namespace {

constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";
constexpr const char* kDefaultFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kDefaultPackage = "fonts-wqy-microhei";
constexpr int kAtlasWidth = 1024;
// Three doublings lead from 512 to exactly 4096. reserve() tests the limit before it doubles, so a
// limit off that series would be overshot.
constexpr int kAtlasFirstHeight = 512;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kMinPixelSize = 4, kMaxPixelSize = 256;

struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // place in the atlas, pixels
    int left = 0, top = 0;           // bitmap offset from the pen position on the baseline (top: upwards)
    int advance = 0;
};

// Glyphs are packed in rows from the top: penX and penY mark the next free place, and rowHeight is
// the tallest glyph of the current row.
struct SizedAtlas {
    int pixelSize = 0;
    int ascender = 0, lineHeight = 0;
    std::shared_ptr<Texture> texture;
    int penX = 1, penY = 1, rowHeight = 0;
    bool fullReported = false;
    std::unordered_map<char32_t, Glyph> glyphs;  // node-based: references survive growth
};

struct FontFile {
    std::string path;
    int index = 0;
};

// Each face owns its own FreeType library. An alias has neither face nor library and must be
// resolved through usable() before drawing.
class FontFace : public Font {
public:
    ~FontFace() override {
        // The face belongs to the library and has to be released first.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::shared_ptr<FontFace> fallback;  // for code points this face has no glyph for
    std::shared_ptr<FontFace> alias;     // a name with no font of its own draws with this one
    std::map<int, std::unique_ptr<SizedAtlas>> atlases;
};

/// Tells the drawing backend the atlas's pixels changed (textures that carry a version counter).
template <class T>
void markChanged(T& texture) {
    if constexpr (requires { texture.version; }) ++texture.version;
}

bool fileExists(const std::string& p) {
    // The error_code overload gives false where the plain one would throw, for example on an
    // unreadable folder.
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

/// The file fontconfig picks for a family name (it always picks something if any font is installed).
bool matchFamily(const std::string& family, FontFile& out, std::string* matchedFamily) {
    // fontconfig's configuration lives for the process; it is released at exit so leak checkers
    // in sanitizer builds see a clean heap.
    static const bool ready = [] {
        bool ok = FcInit();
        if (ok) std::atexit([] { FcFini(); });
        return ok;
    }();
    if (!ready) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return false;
    // fontconfig expects both substitutions before a match: they apply the configured rules and
    // fill in properties the name left open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        // The string belongs to `match`, so it is copied before the pattern is destroyed below.
        out.path = reinterpret_cast<const char*>(file);
        int index = 0;
        // One collection file (.ttc) can hold several faces, and the index says which one was
        // matched.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        FcChar8* fam = nullptr;
        if (matchedFamily && FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
            *matchedFamily = reinterpret_cast<const char*>(fam);
    }
    FcPatternDestroy(match);
    return ok;
}

bool findDefaultFont(FontFile& out) {
    if (fileExists(kDefaultFile)) {
        out = {kDefaultFile, 0};
        return true;
    }
    std::string family;
    // A match alone proves nothing, because fontconfig substitutes another family when this one is
    // absent; the returned family name has to be checked.
    return matchFamily(kDefaultFamily, out, &family) && family.find("WenQuanYi") != std::string::npos;
}

std::shared_ptr<FontFace> openFace(const FontFile& file) {
    auto f = std::make_shared<FontFace>();
    if (FT_Init_FreeType(&f->library) != 0) return nullptr;
    if (FT_New_Face(f->library, file.path.c_str(), file.index, &f->face) != 0) {
        // Keeps the destructor from releasing a face that was not opened; it still frees the
        // library when f goes out of scope here.
        f->face = nullptr;
        return nullptr;
    }
    f->file = file.path;
    return f;
}

// Its own asset (the cache names it after the request) that draws with the default font's glyphs.
std::shared_ptr<Asset> aliasOfDefault(World& world) {
    auto def = std::dynamic_pointer_cast<FontFace>(world.assets().get("font", "default"));
    if (!def) return nullptr;
    auto a = std::make_shared<FontFace>();
    a->file = def->file;
    a->alias = def;
    return a;
}

// Resolves a font name in order: the default font, an absolute path, a file under the assets'
// fonts folder, then a family known to fontconfig. A named font that fails becomes an alias of the
// default, while a failing default gives nullptr.
std::shared_ptr<Asset> loadFont(World& world, const std::string& name) {
    FontFile file;
    bool isDefault = name.empty() || name == "default";
    if (isDefault) {
        if (!findDefaultFont(file)) {
            world.log().once(LogLevel::Error, "font-default",
                             std::string("font: ") + kDefaultFamily + " not found; install the package " + kDefaultPackage +
                                 " (Chinese texts cannot be drawn without it)");
            if (!matchFamily("sans-serif", file, nullptr)) return nullptr;
        }
    } else {
        std::string fonts = world.assets().root() + "/fonts/";
        if (std::filesystem::path(name).is_absolute() && fileExists(name))
            file = {name, 0};
        else if (name.find("..") == std::string::npos && fileExists(fonts + name))
            file = {fonts + name, 0};
        else if (!matchFamily(name, file, nullptr)) {
            world.log().once(LogLevel::Warning, "font:" + name, "font \"" + name + "\": no such font; using the default font");
            return aliasOfDefault(world);
        }
    }
    auto face = openFace(file);
    if (!face) {
        world.log().once(LogLevel::Warning, "font-file:" + file.path, file.path + ": FreeType cannot read this font");
        // The default must not alias itself: aliasOfDefault() would request "default" again while
        // it is still being loaded.
        return isDefault ? nullptr : aliasOfDefault(world);
    }
    if (!isDefault) {
        auto fallback = std::dynamic_pointer_cast<FontFace>(world.assets().get("font", "default"));
        // A fallback from the same file would lack the same glyphs, so none is set.
        if (fallback && fallback->file != face->file) face->fallback = fallback;
    }
    return face;
}

// One step is enough, because an alias points to the "default" font, which loadFont() returns as a
// real face or not at all.
FontFace* usable(FontFace* f) {
    if (f && f->alias) f = f->alias.get();
    return f && f->face ? f : nullptr;
}

FontFace* faceFor(World& world, const Font* font) {
    // The const is cast away because drawing with a font adds glyphs to its atlases.
    if (auto* f = dynamic_cast<const FontFace*>(font)) return usable(const_cast<FontFace*>(f));
    std::shared_ptr<Asset> a;
    if (!font)
        a = world.assets().get("font", "default");
    else
        a = world.assets().get("font", font->file.empty() ? font->name : font->file);
    return usable(dynamic_cast<FontFace*>(a.get()));
}

SizedAtlas& atlasFor(FontFace& f, int pixelSize) {
    auto& slot = f.atlases[pixelSize];
    if (!slot) {
        slot = std::make_unique<SizedAtlas>();
        slot->pixelSize = pixelSize;
        FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(pixelSize));
        // FreeType gives these metrics in 1/64 pixel, so 960 means 15 pixels.
        slot->ascender = int(std::lround(f.face->size->metrics.ascender / 64.0));
        slot->lineHeight = std::max(1, int(std::lround(f.face->size->metrics.height / 64.0)));
        auto tex = std::make_shared<Texture>();
        tex->name = f.name + "@" + std::to_string(pixelSize);
        tex->width = kAtlasWidth;
        tex->height = kAtlasFirstHeight;
        tex->repeat = false;
        tex->smooth = true;
        tex->keepPixels = true;  // glyphs go in as they are first met
        tex->alpha.assign(size_t(kAtlasWidth) * kAtlasFirstHeight, 0);
        slot->texture = std::move(tex);
    }
    return *slot;
}

/// Finds room for a w×h bitmap; grows the atlas downwards (existing glyphs keep their pixels).
bool reserve(SizedAtlas& a, int w, int h, int& x, int& y) {
    Texture& t = *a.texture;
    if (w + 2 > t.width) return false;
    // Each glyph leaves one blank pixel after it, so smooth sampling does not pick up a neighbour.
    // With penX 1000 and w 30, 1031 exceeds 1024 and a new row begins; from penY 1 and rowHeight
    // 20 it starts at 22.
    if (a.penX + w + 1 > t.width) {
        a.penX = 1;
        a.penY += a.rowHeight + 1;
        a.rowHeight = 0;
    }
    while (a.penY + h + 1 > t.height) {
        if (t.height >= kAtlasMaxHeight) return false;
        t.height *= 2;
        // The width is fixed and rows are stored one after another, so growing only appends empty
        // rows and moves no glyph.
        t.alpha.resize(size_t(t.width) * size_t(t.height), 0);
    }
    x = a.penX;
    y = a.penY;
    a.penX += w + 1;
    a.rowHeight = std::max(a.rowHeight, h);
    return true;
}

const Glyph& glyphFor(World& world, FontFace& f, SizedAtlas& a, char32_t cp) {
    if (auto it = a.glyphs.find(cp); it != a.glyphs.end()) return it->second;
    // Entered before rendering, so a code point that fails is remembered as an empty glyph and not
    // tried again at each layout.
    Glyph& g = a.glyphs[cp];
    FT_Face face = f.face;
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
    // Index 0 means the face lacks the character. If the fallback lacks it too, index 0 of the
    // original face is drawn, which is the font's own missing-glyph shape.
    if (index == 0 && f.fallback && f.fallback->face) {
        if (FT_UInt fi = FT_Get_Char_Index(f.fallback->face, FT_ULong(cp)); fi != 0) {
            face = f.fallback->face;
            index = fi;
        }
    }
    // The pixel size is state of the face, which several atlases and other fonts' fallbacks share,
    // so it has to be set before each load.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(a.pixelSize));
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = int(std::lround(slot->advance.x / 64.0));
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    int w = int(bm.width), h = int(bm.rows);
    // A space has an advance but no bitmap; it takes no atlas room and keeps w and h at 0, which
    // the layout skips.
    if (w <= 0 || h <= 0) return g;
    int x = 0, y = 0;
    if (!reserve(a, w, h, x, y)) {
        if (!a.fullReported)
            world.log().warning("font atlas " + a.texture->name + " is full; further glyphs are left out");
        a.fullReported = true;
        // The advance is already set, so a glyph left out still takes up its width in the line.
        return g;
    }
    Texture& t = *a.texture;
    for (int row = 0; row < h; ++row) {
        const unsigned char* src = bm.buffer + std::ptrdiff_t(row) * bm.pitch;
        for (int col = 0; col < w; ++col) {
            // Fonts with embedded bitmaps may deliver one bit per pixel, highest bit first: column
            // 10 is in byte 1, shifted right by 5. Set bits become 255 to match the 8-bit
            // coverage.
            unsigned char cover = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255
                                                                       : src[col];
            t.alpha[size_t(y + row) * size_t(t.width) + size_t(x + col)] = cover;
        }
    }
    markChanged(t);
    g.x = x;
    g.y = y;
    g.w = w;
    g.h = h;
    return g;
}

// Decides where a line may break without a space, so the range is broad, running from the CJK
// radicals to the fullwidth forms.
bool isCjk(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF; }

struct LineItem {
    char32_t cp;
    const Glyph* glyph;
};

float lineWidth(const std::vector<LineItem>& line) {
    size_t n = line.size();
    while (n > 0 && line[n - 1].cp == U' ') --n;  // trailing spaces do not count for alignment
    float w = 0;
    for (size_t k = 0; k < n; ++k) w += float(line[k].glyph->advance);
    return w;
}

}  // namespace

// Decodes leniently: each byte that cannot start or complete a sequence becomes U+FFFD. C3 A9
// gives (3 << 6) | 0x29 = U+00E9.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        if ((c >> 5) == 0x6) {
            extra = 1, cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            extra = 2, cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            extra = 3, cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool bad = i + size_t(extra) >= s.size();  // the sequence runs past the end
        for (int k = 1; !bad && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80)
                bad = true;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (bad) {
            out.push_back(0xFFFD);
            // Only the first byte is skipped, so a valid character right after a broken one
            // survives: C3 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

void registerFontLoader(World& world) {
    // The loader keeps a plain pointer, so the world must live as long as the loader can be
    // called.
    World* w = &world;
    world.assets().registerLoader("font", [w](const std::string& name) { return loadFont(*w, name); });
}

// Returns false only when no usable face is found. Positions are in pixels with y upwards and the
// top of the block at 0.
bool layoutTextBlock(World& world, const Font* font, const std::string& utf8, const TextStyle& style, TextBlock& out) {
    out = TextBlock{};
    FontFace* face = faceFor(world, font);
    if (!face) return false;
    SizedAtlas& atlas = atlasFor(*face, std::clamp(style.pixelSize, kMinPixelSize, kMaxPixelSize));
    out.atlas = atlas.texture.get();
    out.lineHeight = atlas.lineHeight;

    std::vector<std::vector<LineItem>> lines(1);
    size_t breakAt = 0;  // where the current line may be broken (index of the next line's first item); 0: nowhere
    float width = 0;
    for (char32_t cp : decodeUtf8(utf8)) {
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            lines.emplace_back();
            breakAt = 0;
            width = 0;
            continue;
        }
        if (cp == U'\t') cp = U' ';
        const Glyph& g = glyphFor(world, *face, atlas, cp);
        auto& line = lines.back();
        size_t n = line.size();
        // A break is allowed before or after a CJK character, but not before a space, which stays
        // on the line it ends.
        if (n > 0 && (isCjk(cp) || isCjk(line[n - 1].cp)) && cp != U' ') breakAt = n;
        // Spaces hang past the edge instead of wrapping. With wrapWidth 50 and advances of 10,
        // "abc defg" overflows at "e": breakAt is 4, so "d" moves to the new line and "e" follows
        // it. Without a break point the word is cut right there, and n > 0 leaves at least one
        // character on each line.
        if (style.wrapWidth > 0 && n > 0 && cp != U' ' && width + float(g.advance) > style.wrapWidth) {
            std::vector<LineItem> next;
            if (breakAt > 0 && breakAt <= n) {
                next.assign(line.begin() + long(breakAt), line.end());
                line.resize(breakAt);
            }
            lines.push_back(std::move(next));
            breakAt = 0;
            width = 0;
            for (auto& item : lines.back()) width += float(item.glyph->advance);
        }
        lines.back().push_back({cp, &g});
        width += float(g.advance);
        if (cp == U' ') breakAt = lines.back().size();
    }
    // Text without visible content or a line break gives zero lines and height, with atlas and
    // lineHeight still set; a lone "\n" counts as two lines.
    if (lines.size() == 1 && lines[0].empty()) return true;

    std::vector<float> widths;
    for (auto& line : lines) {
        widths.push_back(lineWidth(line));
        out.width = std::max(out.width, widths.back());
    }
    out.lines = int(lines.size());
    out.height = float(out.lines * atlas.lineHeight);
    // Without a box the widest line serves as one, so shorter lines still align against it.
    float box = style.boxWidth > 0 ? style.boxWidth : out.width;
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = style.hAlign == 1 ? (box - widths[li]) * 0.5f : style.hAlign == 2 ? box - widths[li] : 0.0f;
        // Whole-pixel starts keep glyph pixels aligned with screen pixels at scale 1: a line of 61
        // centred in 100 starts at 20, not 19.5.
        float pen = std::round(x);
        // With ascender 15 and line height 20, the first baseline is at -15 and the second at -35.
        float baseline = -float(atlas.ascender + int(li) * atlas.lineHeight);
        for (auto& item : lines[li]) {
            const Glyph& g = *item.glyph;
            if (g.w > 0 && g.h > 0) {
                PlacedGlyph p;
                p.min = {pen + float(g.left), baseline + float(g.top - g.h)};
                p.max = {pen + float(g.left + g.w), baseline + float(g.top)};
                // Atlas coordinates stay in pixels, so they remain right when the texture grows.
                // The larger y goes to the minimum because atlas rows run downwards while the
                // layout's y runs upwards.
                p.uvMin = {float(g.x), float(g.y + g.h)};
                p.uvMax = {float(g.x + g.w), float(g.y)};
                out.glyphs.push_back(p);
            }
            pen += float(g.advance);
        }
    }
    return true;
}

}  // namespace ls
