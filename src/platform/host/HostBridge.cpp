/*
 * Checks web addresses and hands queued host messages to scene objects by name, skipping those
 * whose object is missing.
 */
#include "platform/host/HostBridge.h"

#include "platform/World.h"

namespace ls {

bool isWebAddress(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

void HostBridge::deliver(World& world) {
    collectIncoming();
    // The inbox is emptied first, so messages posted by a handler wait for the next delivery
    // instead of disturbing this loop.
    for (auto& m : takeMessages()) {
        Object* target = world.find(m.object);
        if (!target) {
            world.log().once(LogLevel::Warning, "host-target:" + m.object,
                             "host message " + m.method + " for missing object \"" + m.object + "\" dropped");
            continue;
        }
        world.sendMessage(*target, m.method, m.arg.empty() ? Value() : Value(m.arg));
    }
}

}  // namespace ls
