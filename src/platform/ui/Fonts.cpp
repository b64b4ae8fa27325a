#include "platform/ui/Fonts.h"

#include "platform/Assets.h"
#include "platform/DataFiles.h"
#include "platform/World.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#if !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
#include <fontconfig/fontconfig.h>
#endif
#include <hb-ft.h>
#include <hb.h>
#include <linebreak.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace ls {

namespace {

constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";
constexpr const char* kDefaultFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kDefaultPackage = "fonts-wqy-microhei";
// Where a build with no font configuration (a phone's) carries the default font, in its data.
constexpr const char* kBundledDefault = "fonts/wqy-microhei.ttc";
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasFirstHeight = 512;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kMinPixelSize = 4, kMaxPixelSize = 256;
// Shaped texts kept per atlas: the interface lays its texts out every frame, and shaping is the
// costly part of that. Past this many different texts the cache starts again (a ride's counters
// make a new text each time they change).
constexpr size_t kShapedCacheLimit = 512;

struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // place in the atlas, pixels
    int left = 0, top = 0;           // bitmap offset from the pen position on the baseline (top: upwards)
};

/// One glyph as the shaper set it: which glyph, the code point it starts at (its cluster) and its
/// advance in whole pixels (the font's kerning included).
struct ShapedGlyph {
    const Glyph* glyph = nullptr;
    uint32_t cluster = 0;
    int advance = 0;
    FT_Face face = nullptr;  // where the glyph came from, for its rim
    FT_UInt index = 0;
    bool fallback = false;
};

/// A paragraph (a run between line feeds) shaped once: its glyphs in visual order, each code
/// point's line-break class, and whether each code point is a space.
struct ShapedParagraph {
    std::vector<ShapedGlyph> glyphs;
    std::vector<char> breaks;    // after code point i: LINEBREAK_MUSTBREAK, _ALLOWBREAK or _NOBREAK
    std::vector<bool> spaces;
};

struct ShapedText {
    std::vector<ShapedParagraph> paragraphs;
};

struct SizedAtlas {
    int pixelSize = 0;
    int ascender = 0, lineHeight = 0;
    std::shared_ptr<Texture> texture;
    int penX = 1, penY = 1, rowHeight = 0;
    bool fullReported = false;
    // Keyed by glyph index, with kFallbackGlyph set for the fallback face's glyphs. Node-based:
    // references survive growth, and the shaped texts below hold them.
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::unordered_map<std::string, ShapedText> shaped;
};

constexpr uint64_t kFallbackGlyph = uint64_t(1) << 32;
// A rim's width in quarter pixels sits above the fallback bit; 0 is the glyph itself.
constexpr int kRimShift = 33;
constexpr int kMaxRimQuarters = 64;  // 16 pixels

struct FontFile {
    std::string path;
    int index = 0;
    std::shared_ptr<const std::string> bytes;  // the file read from the data folder; null: open `path`
};

// A font file of the data folder, read through the data files' access (a phone's package is no folder).
bool readDataFont(const std::string& root, const std::string& name, FontFile& out) {
    auto bytes = std::make_shared<std::string>();
    if (!readDataFile(root, name, *bytes) || bytes->empty()) return false;
    out = {dataPath(root, name), 0, std::move(bytes)};
    return true;
}

class FontFace : public Font {
public:
    ~FontFace() override {
        if (shaper) hb_font_destroy(shaper);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;         // HarfBuzz's view of `face`, for kerning and the font's own positioning
    std::shared_ptr<FontFace> fallback;  // for code points this face has no glyph for
    std::shared_ptr<FontFace> alias;     // a name with no font of its own draws with this one
    std::map<int, std::unique_ptr<SizedAtlas>> atlases;
    std::shared_ptr<const std::string> bytes;  // a face read from memory reads these while it lives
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
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
    // A page or a phone has no font configuration: it carries the default font's file and nothing else.
    (void)family, (void)out, (void)matchedFamily;
    return false;
#else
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
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        out.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        FcChar8* fam = nullptr;
        if (matchedFamily && FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
            *matchedFamily = reinterpret_cast<const char*>(fam);
    }
    FcPatternDestroy(match);
    return ok;
#endif
}

bool findDefaultFont(const std::string& root, FontFile& out) {
    if (fileExists(kDefaultFile)) {
        out = {kDefaultFile, 0, nullptr};
        return true;
    }
    std::string family;
    if (matchFamily(kDefaultFamily, out, &family) && family.find("WenQuanYi") != std::string::npos) return true;
    return readDataFont(root, kBundledDefault, out);
}

std::shared_ptr<FontFace> openFace(const FontFile& file) {
    auto f = std::make_shared<FontFace>();
    if (FT_Init_FreeType(&f->library) != 0) return nullptr;
    f->bytes = file.bytes;
    const int failed = f->bytes ? FT_New_Memory_Face(f->library, reinterpret_cast<const FT_Byte*>(f->bytes->data()),
                                                     FT_Long(f->bytes->size()), file.index, &f->face)
                                : FT_New_Face(f->library, file.path.c_str(), file.index, &f->face);
    if (failed != 0) {
        f->face = nullptr;
        return nullptr;
    }
    f->shaper = hb_ft_font_create_referenced(f->face);
    // Advances as FreeType renders them (hinted), so unkerned text sits as the glyphs' own metrics say.
    hb_ft_font_set_load_flags(f->shaper, FT_LOAD_DEFAULT);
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

std::shared_ptr<Asset> loadFont(World& world, const std::string& name) {
    FontFile file;
    bool isDefault = name.empty() || name == "default";
    if (isDefault) {
        if (!findDefaultFont(world.assets().root(), file)) {
            world.log().once(LogLevel::Error, "font-default",
                             std::string("font: ") + kDefaultFamily + " not found; install the package " + kDefaultPackage +
                                 " (Chinese texts cannot be drawn without it)");
            if (!matchFamily("sans-serif", file, nullptr)) return nullptr;
        }
    } else {
        bool found = std::filesystem::path(name).is_absolute() && fileExists(name);
        if (found)
            file = {name, 0, nullptr};
        else
            found = name.find("..") == std::string::npos && readDataFont(world.assets().root(), "fonts/" + name, file);
        if (!found && !matchFamily(name, file, nullptr)) {
            world.log().once(LogLevel::Warning, "font:" + name, "font \"" + name + "\": no such font; using the default font");
            return aliasOfDefault(world);
        }
    }
    auto face = openFace(file);
    if (!face) {
        world.log().once(LogLevel::Warning, "font-file:" + file.path, file.path + ": FreeType cannot read this font");
        return isDefault ? nullptr : aliasOfDefault(world);
    }
    if (!isDefault) {
        auto fallback = std::dynamic_pointer_cast<FontFace>(world.assets().get("font", "default"));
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

/// Copies a rendered bitmap into the atlas; false when the atlas is full.
bool place(World& world, SizedAtlas& a, const FT_Bitmap& bm, Glyph& g) {
    int w = int(bm.width), h = int(bm.rows);
    if (w <= 0 || h <= 0) return true;
    int x = 0, y = 0;
    if (!reserve(a, w, h, x, y)) {
        if (!a.fullReported)
            world.log().warning("font atlas " + a.texture->name + " is full; further glyphs are left out");
        a.fullReported = true;
        return false;
    }
    Texture& t = *a.texture;
    for (int row = 0; row < h; ++row) {
        const unsigned char* src = bm.buffer + std::ptrdiff_t(row) * bm.pitch;
        for (int col = 0; col < w; ++col) {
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
    return true;
}

/// The glyph's shape grown by a rim of `quarters` quarter pixels, rendered: drawn under the glyph
/// in another colour it outlines it with round corners, in one quad.
void renderRim(World& world, SizedAtlas& a, FT_Face face, FT_UInt index, int quarters, Glyph& g) {
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return;
    FT_Glyph shape = nullptr;
    if (FT_Get_Glyph(face->glyph, &shape) != 0) return;
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(face->glyph->library, &stroker) == 0) {
        FT_Stroker_Set(stroker, FT_Fixed(quarters) * 16, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        if (FT_Glyph_StrokeBorder(&shape, stroker, false, true) == 0 &&
            FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
            auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(shape);
            g.left = bitmap->left;
            g.top = bitmap->top;
            place(world, a, bitmap->bitmap, g);
        }
        FT_Stroker_Done(stroker);
    }
    FT_Done_Glyph(shape);
}

/// The atlas entry of one glyph of `face` (the font's own or its fallback), or of its rim when
/// `rimQuarters` > 0, rasterised when first met.
const Glyph& glyphFor(World& world, SizedAtlas& a, FT_Face face, FT_UInt index, bool fallback, int rimQuarters = 0) {
    const uint64_t key = uint64_t(index) | (fallback ? kFallbackGlyph : 0) | (uint64_t(rimQuarters) << kRimShift);
    if (auto it = a.glyphs.find(key); it != a.glyphs.end()) return it->second;
    Glyph& g = a.glyphs[key];
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(a.pixelSize));
    if (rimQuarters > 0) {
        renderRim(world, a, face, index, rimQuarters, g);
        return g;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return g;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    place(world, a, face->glyph->bitmap, g);
    return g;
}

// Decides where a line may break without a space, so the range is broad, running from the CJK
// radicals to the fullwidth forms.
bool isCjk(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF; }

/// Shapes code points [from, to) of `text` with one face and appends the glyphs, clusters
/// counted from the paragraph's start.
void shapeRun(World& world, SizedAtlas& a, FontFace& f, bool fallback, const std::u32string& text, size_t from,
              size_t to, std::vector<ShapedGlyph>& out) {
    FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(a.pixelSize));
    hb_ft_font_changed(f.shaper);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), unsigned(from),
                        int(to - from));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(f.shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned k = 0; k < count; ++k) {
        const Glyph& g = glyphFor(world, a, f.face, info[k].codepoint, fallback);
        // Whole-pixel advances keep every glyph on the pixel grid, as crisp as it was rasterised.
        out.push_back({&g, info[k].cluster, int(std::lround(pos[k].x_advance / 64.0)), f.face, info[k].codepoint, fallback});
    }
    hb_buffer_destroy(buffer);
}

/// Glyphs, break classes and spaces of one paragraph. Code points the face lacks are shaped
/// with the fallback face, run by run.
ShapedParagraph shapeParagraph(World& world, SizedAtlas& a, FontFace& f, const std::u32string& text) {
    ShapedParagraph p;
    p.spaces.resize(text.size());
    for (size_t k = 0; k < text.size(); ++k) p.spaces[k] = text[k] == U' ';
    if (text.empty()) return p;
    // Chinese line-breaking rules (closing punctuation never begins a line, opening brackets and
    // quotes never end one) hold in every language; the "zh" tailoring also reads the curly
    // quotes as brackets, which is right for a text that has Chinese in it.
    const bool chinese = std::any_of(text.begin(), text.end(), isCjk);
    static std::once_flag breakTables;
    std::call_once(breakTables, init_linebreak);
    p.breaks.resize(text.size());
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), text.size(), chinese ? "zh" : "en",
                         p.breaks.data());
    // Runs of one face and one script: a font keeps its kerning per script, so Latin words in a
    // Chinese sentence are shaped as Latin. Spaces, digits and punctuation join the run they stand in.
    FontFace* other = f.fallback && f.fallback->face ? f.fallback.get() : nullptr;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    auto runOf = [&](char32_t cp, const std::pair<bool, hb_script_t>& current) {
        bool fallback = other && FT_Get_Char_Index(f.face, FT_ULong(cp)) == 0 &&
                        FT_Get_Char_Index(other->face, FT_ULong(cp)) != 0;
        hb_script_t script = hb_unicode_script(unicode, hb_codepoint_t(cp));
        if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN)
            script = current.second;
        return std::pair{fallback, script};
    };
    size_t from = 0;
    auto run = runOf(text[0], {false, HB_SCRIPT_COMMON});
    for (size_t k = 1; k <= text.size(); ++k) {
        auto next = k < text.size() ? runOf(text[k], run) : run;
        if (k == text.size() || next != run) {
            shapeRun(world, a, run.first ? *other : f, run.first, text, from, k, p.glyphs);
            from = k;
            run = next;
        }
    }
    return p;
}

const ShapedText& shapedText(World& world, SizedAtlas& a, FontFace& f, const std::string& utf8) {
    if (auto it = a.shaped.find(utf8); it != a.shaped.end()) return it->second;
    if (a.shaped.size() >= kShapedCacheLimit) a.shaped.clear();
    ShapedText shaped;
    std::u32string paragraph;
    for (char32_t cp : decodeUtf8(utf8)) {
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            shaped.paragraphs.push_back(shapeParagraph(world, a, f, paragraph));
            paragraph.clear();
            continue;
        }
        paragraph.push_back(cp == U'\t' ? U' ' : cp);
    }
    shaped.paragraphs.push_back(shapeParagraph(world, a, f, paragraph));
    return a.shaped.emplace(utf8, std::move(shaped)).first->second;
}

/// A line: glyphs [begin, end) of one shaped paragraph.
struct Line {
    const ShapedParagraph* paragraph;
    size_t begin, end;
};

/// Trailing spaces do not count for alignment.
float lineWidth(const Line& line) {
    size_t n = line.end;
    while (n > line.begin && line.paragraph->spaces[line.paragraph->glyphs[n - 1].cluster]) --n;
    float w = 0;
    for (size_t k = line.begin; k < n; ++k) w += float(line.paragraph->glyphs[k].advance);
    return w;
}

/// Breaks a paragraph into lines no wider than `wrapWidth` (0: no wrapping) at the places the
/// line-breaking rules allow; a word wider than a whole line is broken where it overflows.
void wrapParagraph(const ShapedParagraph& p, float wrapWidth, std::vector<Line>& lines) {
    const auto& gl = p.glyphs;
    size_t begin = 0, breakAt = 0;  // breakAt: where the current line may end (0: nowhere yet)
    float width = 0;
    for (size_t k = 0; k < gl.size(); ++k) {
        const uint32_t c = gl[k].cluster;
        const bool space = p.spaces[c];
        if (k > begin && c > 0 && c != gl[k - 1].cluster && p.breaks[c - 1] == LINEBREAK_ALLOWBREAK) breakAt = k;
        if (wrapWidth > 0 && k > begin && !space && width + float(gl[k].advance) > wrapWidth) {
            size_t end = breakAt > begin ? breakAt : k;
            lines.push_back({&p, begin, end});
            begin = end;
            breakAt = 0;
            width = 0;
            for (size_t j = begin; j < k; ++j) width += float(gl[j].advance);
        }
        width += float(gl[k].advance);
    }
    lines.push_back({&p, begin, gl.size()});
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

bool layoutTextBlock(World& world, const Font* font, const std::string& utf8, const TextStyle& style, TextBlock& out) {
    out = TextBlock{};
    FontFace* face = faceFor(world, font);
    if (!face) return false;
    SizedAtlas& atlas = atlasFor(*face, std::clamp(style.pixelSize, kMinPixelSize, kMaxPixelSize));
    out.atlas = atlas.texture.get();
    out.lineHeight = atlas.lineHeight;

    std::vector<Line> lines;
    for (const ShapedParagraph& p : shapedText(world, atlas, *face, utf8).paragraphs) wrapParagraph(p, style.wrapWidth, lines);
    if (lines.size() == 1 && lines[0].begin == lines[0].end) return true;

    std::vector<float> widths;
    for (const Line& line : lines) {
        widths.push_back(lineWidth(line));
        out.width = std::max(out.width, widths.back());
    }
    out.lines = int(lines.size());
    out.height = float(out.lines * atlas.lineHeight);
    float box = style.boxWidth > 0 ? style.boxWidth : out.width;
    const int rim = style.outline > 0 ? std::clamp(int(std::lround(style.outline * 4)), 1, kMaxRimQuarters) : 0;
    auto placed = [](const Glyph& g, float pen, float baseline) {
        PlacedGlyph p;
        p.min = {pen + float(g.left), baseline + float(g.top - g.h)};
        p.max = {pen + float(g.left + g.w), baseline + float(g.top)};
        p.uvMin = {float(g.x), float(g.y + g.h)};
        p.uvMax = {float(g.x + g.w), float(g.y)};
        return p;
    };
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = style.hAlign == 1 ? (box - widths[li]) * 0.5f : style.hAlign == 2 ? box - widths[li] : 0.0f;
        float pen = std::round(x);
        float baseline = -float(atlas.ascender + int(li) * atlas.lineHeight);
        const Line& line = lines[li];
        for (size_t k = line.begin; k < line.end; ++k) {
            const ShapedGlyph& sg = line.paragraph->glyphs[k];
            const Glyph& g = *sg.glyph;
            if (g.w > 0 && g.h > 0) {
                out.glyphs.push_back(placed(g, pen, baseline));
                if (rim > 0) {
                    const Glyph& r = glyphFor(world, atlas, sg.face, sg.index, sg.fallback, rim);
                    if (r.w > 0 && r.h > 0) out.outlines.push_back(placed(r, pen, baseline));
                }
            }
            pen += float(sg.advance);
        }
    }
    return true;
}

}  // namespace ls
