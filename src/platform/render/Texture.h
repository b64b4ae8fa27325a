// Pictures: textures (GPU images, loaded from files or generated from data) and sprites (a named
// rectangle of a texture). Headless, textures keep their size and pixels but make no GPU copy.
#pragma once

#include "platform/Assets.h"
#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ls {

class Texture : public Asset {
public:
    static const char* assetKind() { return "texture"; }
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4, first row at the top
    bool repeat = true;
    bool smooth = true;
    unsigned gpuId = 0;              // set by the drawing backend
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
