// Pictures: textures (GPU images, loaded from files or generated from data) and sprites (a named
// rectangle of a texture). Headless, textures keep their size and pixels but make no GPU copy
// (and pictures painted in code are not painted); drawing, most let their pixels go once uploaded.
#pragma once

#include "platform/Assets.h"
#include "platform/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class Texture : public Asset {
public:
    static const char* assetKind() { return "texture"; }
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4, first row at the top
    /// Alpha-only pictures (glyph atlases) keep one byte a pixel here instead of `rgba`, and
    /// draw as white with that alpha.
    std::vector<std::uint8_t> alpha;
    /// Whether the pixels stay after the drawing backend has its copy: pictures painted again
    /// (glyph atlases) keep them; the others let them go, keeping their size and settings.
    bool keepPixels = false;
    bool repeat = true;
    bool smooth = true;
    unsigned gpuId = 0;              // set by the drawing backend
    /// Bump after changing `rgba` (or the size) so the drawing backend uploads the pixels again.
    std::uint64_t version = 0;
    /// Tells textures apart for the backend's cache even when one is freed and another takes its address.
    std::uint64_t uid = nextUid();
    /// A picture painted in code (a badge) waits with its painter, its size already set, until
    /// something needs its pixels: the drawing backend's upload, or a reader calling
    /// paintPending. A run that draws nothing paints nothing.
    std::function<void(Texture&)> painter;
    /// Paints a waiting picture now; nothing when none waits.
    void paintPending() {
        if (!painter) return;
        auto paint = std::move(painter);
        painter = nullptr;
        paint(*this);
    }

    /// A texture from a definition (JSON text): {"kind": "stripes" | "checker" | "gradient" | "noise" |
    /// "solid", "width", "height", "colors": [a, b], "size": cell or stripe pixels, "vertical",
    /// "seed", "repeat", "smooth"}. nullptr with `error` set when the definition is bad.
    static std::shared_ptr<Texture> fromDefinition(const std::string& json, std::string* error = nullptr);
    /// A texture read from a picture file (PNG, JPEG); nullptr if it cannot be read.
    static std::shared_ptr<Texture> fromFile(const std::string& path);
    /// A texture from a picture file's bytes (PNG, JPEG); nullptr if they are no picture.
    static std::shared_ptr<Texture> fromPicture(const std::string& bytes);
    /// Registers the "texture" loader: `textures/<name>.json`, then `textures/<name>.png`, then
    /// `resources/<name>.png` (also `<name>` itself when it names a picture file under the assets).
    static void registerLoader(Assets& assets);

private:
    static std::uint64_t nextUid();
};

class Sprite : public Asset {
public:
    static const char* assetKind() { return "sprite"; }
    std::shared_ptr<Texture> texture;
    /// The sprite's rectangle in the texture, pixels.
    float x = 0, y = 0, width = 0, height = 0;
};

class Font : public Asset {
public:
    static const char* assetKind() { return "font"; }
    std::string file;  // the font file found for it
};

}  // namespace ls
