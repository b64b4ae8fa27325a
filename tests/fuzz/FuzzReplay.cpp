// Fuzzing the replay reader and player: any bytes are read as a recording; one that is accepted
// must write back to bytes that read the same, and is then played into a headless world for its
// first frames (run settings, player settings, stored keys, screen sizes, focus, input, host).
#include "Replay.h"

#include "platform/SettingsStore.h"
#include "platform/World.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The file's head and checksum made good for whatever payload follows them, so mutations reach
// the payload's reader instead of stopping at the checksum.
std::string resealed(const std::string& bytes) {
    constexpr size_t kHead = 14;
    if (bytes.size() < kHead + 4) return bytes;
    const std::string payload = bytes.substr(kHead, bytes.size() - kHead - 4);
    std::string out = bytes.substr(0, 8);
    for (int k = 0; k < 2; ++k) out.push_back(char((ls::Recording::kFormat >> (8 * k)) & 0xFF));
    for (int k = 0; k < 4; ++k) out.push_back(char((payload.size() >> (8 * k)) & 0xFF));
    out += payload;
    const std::uint32_t c = ls::crc32(payload.data(), payload.size());
    for (int k = 0; k < 4; ++k) out.push_back(char((c >> (8 * k)) & 0xFF));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string raw(reinterpret_cast<const char*>(data), size);
    // Half the inputs as they are, half with their head and checksum made good.
    const std::string bytes = size % 2 ? resealed(raw) : raw;
    ls::Recording rec;
    std::string error;
    if (!rec.decode(bytes, "fuzz.lsr", error)) {
        if (error.rfind("fuzz.lsr: ", 0) != 0) std::abort();  // every refusal names the file
        return 0;
    }
    ls::Recording again;
    if (!again.decode(rec.encode(), "again.lsr", error) || again.encode() != rec.encode()) std::abort();

    ls::WorldOptions options;
    options.graphics = ls::GraphicsMode::Headless;
    options.seed = rec.seed;
    ls::World world(options);
    world.log().setPrintLevel(ls::LogLevel::Off);
    auto host = std::make_unique<ls::SessionHost>(nullptr);
    ls::SessionHost* session = host.get();
    world.setHost(std::move(host));
    {
        ls::ReplayPlayer player(world, std::move(rec), session);
        player.prepare();
        // The first frames only: a long recording costs no more than a short one.
        for (int k = 0; k < 30 && !player.done(); ++k) {
            world.frame(std::min(player.beforeFrame(), 0.1f));
            player.afterFrame();
        }
        (void)player.sameAsRecorded(ls::stateHash(world));
    }
    return 0;
}
