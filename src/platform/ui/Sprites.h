// Pictures for the interface: PNG files of the resource store, or generated stand-ins.
#pragma once

#include "platform/render/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace ls {

class World;

/// Registers the "sprite" loader: `assets/resources/<name>.png` (the name may include folders,
/// "chinese/UI 2.0/start"), or, when there is no such file, a generated stand-in.
void registerSpriteLoader(World& world);

/// Every picture directly in `assets/resources/<folder>/` (PNG files, not subfolders), in file-name
/// order, each named by its file name without the extension. A missing folder gives none.
std::vector<std::shared_ptr<Sprite>> loadSpriteFolder(World& world, const std::string& folder);

/// A sprite covering a whole PNG file; null when the file cannot be read.
std::shared_ptr<Sprite> loadSpriteFile(const std::string& path, const std::string& name);

/// A 64×64 rounded rectangle in a colour derived from the name, so scenes work without picture files.
std::shared_ptr<Sprite> makeStandInSprite(const std::string& name);

}  // namespace ls
