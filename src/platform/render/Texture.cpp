/*
 * Makes textures from JSON definitions or encoded pictures and registers the loader that picks
 * between them by asset name. A definition is checked member by member, then its pattern is
 * painted at once into `rgba`, while a badge is stored as a painter that runs when its pixels are
 * first needed. Bad input ends in nullptr; for definitions a message also goes to the caller's
 * `error`, if given.
 */
#include "platform/render/Texture.h"

#include "platform/DataFiles.h"
#include "platform/Random.h"
#include "platform/render/Badge.h"
#include "platform/render/ColorJson.h"

#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

namespace ls {

namespace {

constexpr int kMaxSide = 4096;  // pixels; a definition asking for more is a mistake

// Rounds to the nearest step and clamps first, so out-of-range colours saturate instead of
// wrapping: 0.5 gives 128, 1.2 gives 255.
std::uint8_t channel(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// No bounds check: the caller sizes `rgba` and keeps x and y inside. In a 64-wide texture, (2, 1)
// starts at byte (64 + 2) * 4 = 264.
void put(Texture& t, int x, int y, Color c) {
    std::uint8_t* p = &t.rgba[(size_t(y) * t.width + x) * 4];
    p[0] = channel(c.r);
    p[1] = channel(c.g);
    p[2] = channel(c.b);
    p[3] = channel(c.a);
}

// Returns a value so that callers can write it before a comma and nullptr, reporting and leaving
// in one statement.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Smooth value noise on a lattice of `cell` pixels that wraps at the texture's edges (so it tiles).
float valueNoise(const std::vector<float>& lattice, int cols, int rows, float x, float y) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // The remainder of a negative number is negative in C++, hence the second step: with 8
    // columns, 8 wraps to 0 and -1 to 7.
    auto at = [&](int i, int j) { return lattice[size_t(((j % rows) + rows) % rows) * cols + ((i % cols) + cols) % cols]; };
    // Eases the fraction so the slope is zero at lattice points and cell borders don't show as
    // creases; 0.25 becomes about 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

// A file that won't open reads as empty, which fromPicture turns into nullptr.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Asset names come from scene data; still, a name never reaches outside the assets folder.
bool safeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    // Parts are compared whole, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : std::filesystem::path(name))
        if (part == "..") return false;
    return true;
}

}  // namespace

std::uint64_t Texture::nextUid() {
    // Atomic, so textures created on different threads still get different numbers.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

namespace {

// The patterns drawn from two colours: true when `kind` is one of them.
bool paintPattern(Texture& t, const std::string& kind, Color a, Color b, int size, bool vertical, long long seed) {
    // Needs `rgba` already sized for the texture and `size` at least 1, as it divides by it.
    const int w = t.width, h = t.height;
    if (kind == "solid") {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(t, x, y, a);
    } else if (kind == "stripes") {
        // With size 8, pixels 0 to 7 take the first colour, 8 to 15 the second, and so on.
        // `vertical` makes the colour vary along x, giving upright stripes.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(t, x, y, (((vertical ? x : y) / size) % 2) ? b : a);
    } else if (kind == "checker") {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(t, x, y, ((x / size + y / size) % 2) ? b : a);
    } else if (kind == "gradient") {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Dividing by one less than the side makes the last pixel exactly the second
                // colour; a side of one pixel would divide by zero, so it takes the first.
                float f = vertical ? (w > 1 ? float(x) / (w - 1) : 0) : (h > 1 ? float(y) / (h - 1) : 0);
                put(t, x, y, lerp(a, b, f));
            }
    } else if (kind == "noise") {
        Random random{std::uint64_t(seed)};
        // Rounded up so that a partly filled last cell still counts: a width of 60 with size 8
        // gives 8 columns.
        int cols = std::max(1, (w + size - 1) / size), rows = std::max(1, (h + size - 1) / size);
        std::vector<float> lattice(size_t(cols) * rows);
        for (float& v : lattice) v = random.value();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(t, x, y, lerp(a, b, valueNoise(lattice, cols, rows, float(x) / size, float(y) / size)));
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Texture> Texture::fromDefinition(const std::string& text, std::string* error) {
    // The last argument turns exceptions off; malformed text comes back as a discarded value
    // instead.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail(error, "a texture definition is a JSON object"), nullptr;
    // Each member is checked for its type and range here: the library's own conversions would
    // throw or overflow.
    std::string why;
    // Records the first problem in `why` and returns the fallback, so the reading can go on. The
    // caller must test `why` before using the results.
    auto integer = [&](const char* key, long long fallback, long long lo, long long hi,
                       const std::string& outOfRange = "") -> long long {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        // Going through double accepts 64.0 as whole and refuses 64.5.
        double x = it->is_number() ? it->get<double>() : 0;
        if (!it->is_number() || std::floor(x) != x) {
            if (why.empty()) why = std::string("\"") + key + "\" must be a whole number";
            return fallback;
        }
        if (x < double(lo) || x > double(hi)) {
            if (why.empty())
                why = !outOfRange.empty() ? outOfRange
                                          : std::string("\"") + key + "\" must be " + std::to_string(lo) + ".." + std::to_string(hi);
            return fallback;
        }
        // The range test comes before this, so a value such as 1e300 never reaches the cast, where
        // it would overflow.
        return it->is_number_integer() ? it->get<long long>() : (long long)x;
    };
    auto flag = [&](const char* key, bool fallback) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_boolean()) {
            if (why.empty()) why = std::string("\"") + key + "\" must be true or false";
            return fallback;
        }
        return it->get<bool>();
    };
    std::string kind = "solid";
    if (auto it = j.find("kind"); it != j.end()) {
        if (!it->is_string()) return fail(error, "\"kind\" must be a text (stripes, checker, gradient, noise, solid, badge)"), nullptr;
        kind = it->get<std::string>();
    }
    const std::string sizeRange = "texture size must be 1.." + std::to_string(kMaxSide) + " pixels";
    long long wl = integer("width", 64, 1, kMaxSide, sizeRange), hl = integer("height", 64, 1, kMaxSide, sizeRange);
    // Checked before the narrowing and ahead of the colours, so a bad size is the problem reported
    // first.
    if (!why.empty()) return fail(error, why), nullptr;
    int w = int(wl), h = int(hl);
    Color a = Color::white(), b = Color::black();
    if (j.contains("colors")) {
        const auto& c = j["colors"];
        if (!c.is_array() || c.empty() || !readColor(c[0], a) || (c.size() > 1 && !readColor(c[1], b)))
            return fail(error, "\"colors\" must be a list of one or two colours"), nullptr;
        // A single colour fills both ends, so a pattern comes out plain instead of running to the
        // default black.
        if (c.size() == 1) b = a;
    } else if (j.contains("color")) {
        if (!readColor(j["color"], a)) return fail(error, "\"color\" must be a colour"), nullptr;
        b = a;
    }
    // Zero and negative sizes are accepted and raised to 1, because the patterns divide by it: -5
    // becomes 1. Above the maximum is an error.
    int size = int(std::max(1LL, integer("size", 8, std::numeric_limits<int>::min(), kMaxSide)));
    bool vertical = flag("vertical", false);
    bool repeat = flag("repeat", kind != "badge");
    bool smooth = flag("smooth", kind == "gradient" || kind == "noise" || kind == "badge");
    long long seed = integer("seed", 1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    // Fallbacks may stand in for bad members up to here, so this has to come before anything is
    // allocated or painted.
    if (!why.empty()) return fail(error, why), nullptr;

    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->repeat = repeat;
    t->smooth = smooth;
    t->rgba.resize(size_t(w) * h * 4);
    if (kind == "badge") {
        BadgeStyle style;
        style.top = a, style.bottom = b;
        style.face = flag("face", true);
        auto number = [&](const char* key, float fallback, float lo, float hi) {
            auto it = j.find(key);
            if (it == j.end()) return fallback;
            // Written as a negated "inside the range" test, so a value that compares false with
            // everything is refused too.
            if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi)) {
                if (why.empty()) why = std::string("\"") + key + "\" must be a number " + std::to_string(int(lo)) + ".." + std::to_string(int(hi));
                return fallback;
            }
            return float(it->get<double>());
        };
        style.radius = number("radius", 12, 0, kMaxSide);
        style.shadow = number("shadow", 4, 0, 64);
        style.iconSize = number("iconSize", 0.6f, 0, 1);
        style.iconY = number("iconY", 0.5f, 0, 1);
        if (auto it = j.find("icon"); it != j.end()) {
            if (!it->is_string() || !isBadgeIcon(it->get<std::string>()))
                return fail(error, std::string("\"icon\" must be one of ") + badgeIconNames()), nullptr;
            style.icon = it->get<std::string>();
        }
        if (auto it = j.find("iconColor"); it != j.end() && !readColor(*it, style.iconColor))
            return fail(error, "\"iconColor\" must be a colour"), nullptr;
        if (!why.empty()) return fail(error, why), nullptr;
        // Swapping with an empty vector gives the memory back, which clear() need not do; at 4096
        // × 4096 that is 64 MiB held for a badge that may never be drawn.
        std::vector<std::uint8_t>().swap(t->rgba);
        // The style is captured by copy because the painter outlives this call. The texture
        // arrives as an argument: capturing `t` would make it own itself and never be freed.
        t->painter = [style](Texture& self) {
            // Starts from fully transparent pixels, at the size the texture has when painted.
            self.rgba.assign(size_t(self.width) * size_t(self.height) * 4, 0);
            paintBadge(self, style);
        };
    } else if (!paintPattern(*t, kind, a, b, size, vertical, seed)) {
        return fail(error, "unknown texture kind \"" + kind + "\" (stripes, checker, gradient, noise, solid, badge)"), nullptr;
    }
    return t;
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& path) { return fromPicture(readFile(path)); }

std::shared_ptr<Texture> Texture::fromPicture(const std::string& bytes) {
    if (bytes.empty()) return nullptr;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so the copy below can count on four bytes
    // a pixel; `n` receives the file's own channel count.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &n, 4);
    if (!pixels) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->rgba.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return t;
}

void Texture::registerLoader(Assets& assets) {
    std::string root = assets.root();
    // `root` is captured by value, since the loader is called after this function has returned.
    assets.registerLoader("texture", [root](const std::string& name) -> std::shared_ptr<Asset> {
        if (!safeName(name)) return nullptr;
        std::string bytes;
        // A definition that is found settles the matter: if it is bad the result is nullptr, with
        // no fall back to a picture and its message dropped.
        if (readDataFile(root, "textures/" + name + ".json", bytes) && !bytes.empty()) return fromDefinition(bytes);
        // For "wood" this tries textures/wood.png, resources/wood.png, textures/wood and wood; a
        // file that does not decode passes the turn to the next.
        for (const std::string& file : {"textures/" + name + ".png", "resources/" + name + ".png", "textures/" + name, name})
            if (readDataFile(root, file, bytes))
                if (auto t = fromPicture(bytes)) return t;
        return nullptr;
    });
}

}  // namespace ls
