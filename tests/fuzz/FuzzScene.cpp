// Fuzzing the scene reader: read and build any text as a scene, then run three frames of it.
#include "platform/World.h"
#include "platform/scene/SceneManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    ls::WorldOptions options;
    options.graphics = ls::GraphicsMode::Headless;
    ls::World world(options);
    world.log().setPrintLevel(ls::LogLevel::Off);
    std::vector<ls::SceneProblem> problems;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (world.scenes().loadText(text, "fuzz.json", problems))
        for (int k = 0; k < 3; ++k) world.frame(0.02f);
    for (auto& p : problems) (void)p.toString();
    return 0;
}
