#include "StateHash.h"

#include "Ghost.h"
#include "ReplayViewer.h"
#include "i18n/LanguageManager.h"
#include "platform/Object.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "run/GamePlayController.h"

#include <cstring>
#include <string>

namespace ls {

namespace {

void mix(std::uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t k = 0; k < n; ++k) {
        h ^= p[k];
        h *= 0x100000001B3ull;
    }
}
template <class T>
void mixValue(std::uint64_t& h, const T& v) {
    mix(h, &v, sizeof v);
}
void mixText(std::uint64_t& h, const std::string& s) {
    // The length as 64 bits on every build: a browser's size_t has 32, and the same run must hash
    // the same there.
    mixValue(h, std::uint64_t(s.size()));
    mix(h, s.data(), s.size());
}

}  // namespace

bool chineseInUse() {
    // The language manager asked the host once; asking again would add to what a recording hears.
    const LanguageManager* l = LanguageManager::_instance.get();
    return l && l->languagType == 1;
}

bool drawnOnly(const Object& o) {
    for (const char* prefix : {Ghost::kName, ReplayViewer::kName})
        if (o.name().compare(0, std::strlen(prefix), prefix) == 0) return true;
    return false;
}

std::uint64_t stateHash(World& world) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    world.forEachObject([&](Object& o) {
        // The ghost and the viewer's controls are only drawn; a run is the same with them or without.
        if (drawnOnly(o)) return;
        mixText(h, o.name());
        mixValue(h, o.activeSelf());
        const vec3 p = o.transform().position();
        mixValue(h, p.x);
        mixValue(h, p.y);
        mixValue(h, p.z);
    });
    mixValue(h, GamePlayController::collectedCoinsCounts);
    mixValue(h, GamePlayController::distanceTravelled);
    mixValue(h, GamePlayController::isGameEnded);
    mixValue(h, GamePlayController::CloseCalls);
    mixValue(h, GamePlayController::target);
    for (auto& [k, v] : world.store().values()) {
        mixText(h, k);
        mixValue(h, v);
    }
    mixValue(h, world.time().time);
    mixValue(h, world.time().frameCount);
    return h;
}

}  // namespace ls
