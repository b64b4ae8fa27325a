/*
 * Makes sprites out of picture bytes, texture definitions or a generated tile, each sprite
 * covering its whole texture. The registered loader tries a PNG first, then a JSON definition,
 * then the tile, so a name that passes the path check always yields a picture. Folder loading
 * shares the PNG decoding but leaves out files that fail instead of replacing them. Nothing is
 * cached here: each call builds a new texture and hands it to its sprite as a shared pointer.
 */
#include "platform/ui/Sprites.h"

#include "platform/Assets.h"
#include "platform/DataFiles.h"
#include "platform/World.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace ls {

namespace fs = std::filesystem;

namespace {
// The texture must not be null: its size is read here, before the pointer is moved into the
// sprite.
std::shared_ptr<Sprite> spriteOver(std::shared_ptr<Texture> tex, const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->x = 0;
    s->y = 0;
    s->width = float(tex->width);
    s->height = float(tex->height);
    s->texture = std::move(tex);
    return s;
}

// A name must stay inside the resource folder: no absolute paths, no "..".
bool safeRelative(const std::string& name) {
    if (name.empty()) return false;
    fs::path p(name);
    // A root name is checked separately because a Windows path such as "C:x" has one and still
    // counts as relative.
    if (p.is_absolute() || p.has_root_name()) return false;
    // Comparing whole path components rejects "a/../b" but lets a name like "a..b" through.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

// The sprite of a picture file's bytes (`root`, `file` in the data folder); nullptr when they are no picture.
std::shared_ptr<Sprite> loadSpriteFile(const std::string& root, const std::string& file, const std::string& name) {
    std::string bytes;
    if (!readDataFile(root, file, bytes) || bytes.empty()) return nullptr;
    int w = 0, h = 0, n = 0;
    // The final 4 forces RGBA output whatever the file holds, which the copy of w * h * 4 bytes
    // below relies on; n only receives the file's own channel count.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &n, 4);
    if (!pixels) return nullptr;
    auto tex = std::make_shared<Texture>();
    tex->name = name;
    tex->width = w;
    tex->height = h;
    tex->repeat = false;
    tex->rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return spriteOver(std::move(tex), name);
}

std::shared_ptr<Sprite> makeStandInSprite(const std::string& name) {
    constexpr int kSize = 64;
    constexpr float kRadius = 12;
    // FNV-1a of the name picks a hue; saturation and value stay mid so white text reads on it.
    std::uint32_t hash = 2166136261u;
    // Unsigned arithmetic wraps on overflow, and reading bytes as unsigned char keeps non-ASCII
    // names from sign-extending into the hash.
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    float hue = float(hash % 360) / 60.0f;
    float s = 0.55f, v = 0.8f;
    // HSV to RGB, with hue in sixths of the circle. A remainder of 90 gives hue 1.5, c = 0.44, x =
    // 0.22 and m = 0.36; case 1 then yields about (0.58, 0.8, 0.36).
    float c = v * s, x = c * (1 - std::abs(std::fmod(hue, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (int(hue)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    auto tex = std::make_shared<Texture>();
    tex->name = name;
    tex->width = tex->height = kSize;
    tex->repeat = false;
    tex->rgba.resize(kSize * kSize * 4);
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            // Distance outside the rounded rectangle, for a one-pixel soft edge.
            float dx = std::max(std::abs(px + 0.5f - kSize / 2.0f) - (kSize / 2.0f - kRadius), 0.0f);
            float dy = std::max(std::abs(py + 0.5f - kSize / 2.0f) - (kSize / 2.0f - kRadius), 0.0f);
            // At the middle of an edge dx is 11.5 and dy 0, so alpha is 1; in the corner pixel
            // both are 11.5, the distance is about 16.3 and alpha clamps to 0.
            float alpha = std::clamp(kRadius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            std::uint8_t* p = &tex->rgba[size_t(py * kSize + px) * 4];
            p[0] = std::uint8_t((r + m) * 255 + 0.5f);
            p[1] = std::uint8_t((g + m) * 255 + 0.5f);
            p[2] = std::uint8_t((b + m) * 255 + 0.5f);
            p[3] = std::uint8_t(alpha * 255 + 0.5f);
        }
    return spriteOver(std::move(tex), name);
}

void registerSpriteLoader(World& world) {
    std::string root = world.assets().root();
    Log* log = &world.log();
    // The lambda holds its own copy of the root but only a pointer to the log, so the log must
    // outlive the loader.
    world.assets().registerLoader("sprite", [root, log](const std::string& name) -> std::shared_ptr<Asset> {
        if (!safeRelative(name)) {
            log->once(LogLevel::Warning, "sprite-name:" + name, "sprite \"" + name + "\": not a name inside the resource folder");
            return nullptr;
        }
        std::string file = "resources/" + name + ".png";
        if (dataFileExists(root, file)) {
            // A PNG that fails to decode does not end the search: after the warning, the
            // definition is still tried.
            if (auto s = loadSpriteFile(root, file, name)) return s;
            std::string path = dataPath(root, file);
            log->once(LogLevel::Warning, "sprite-file:" + path, path + ": not a readable PNG; using a stand-in");
        }
        // A picture drawn from a texture definition (the interface skin's faces and icons).
        std::string text;
        if (readDataFile(root, "textures/" + name + ".json", text)) {
            std::string definition = dataPath(root, "textures/" + name + ".json");
            std::string why;
            if (auto tex = Texture::fromDefinition(text, &why)) {
                tex->name = name;
                return spriteOver(std::move(tex), name);
            }
            log->once(LogLevel::Warning, "sprite-definition:" + definition, definition + ": " + why + "; using a stand-in");
        }
        return makeStandInSprite(name);
    });
}

std::vector<std::shared_ptr<Sprite>> loadSpriteFolder(World& world, const std::string& folder) {
    std::vector<std::shared_ptr<Sprite>> out;
    if (!folder.empty() && !safeRelative(folder)) return out;
    const std::string root = world.assets().root();
    // An empty folder name means the resource folder itself, which is why it skips the path check
    // above.
    const std::string dir = folder.empty() ? "resources" : "resources/" + folder;
    for (const std::string& f : listDataFolder(root, dir, ".png")) {
        std::string file = dir + "/" + f;
        if (auto s = loadSpriteFile(root, file, fs::path(f).stem().string()))
            out.push_back(std::move(s));
        else
            world.log().once(LogLevel::Warning, "sprite-file:" + dataPath(root, file),
                             dataPath(root, file) + ": not a readable PNG; skipped");
    }
    return out;
}

}  // namespace ls
