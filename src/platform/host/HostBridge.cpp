/*
 * Checks web addresses and counts UTC days for the hosts.
 */
#include "platform/host/HostBridge.h"

#include <chrono>

namespace ls {

bool isWebAddress(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    // Unsigned, so UTF-8 bytes from 0x80 up don't compare as negative control characters.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

int HostBridge::utcDayNow() {
    using namespace std::chrono;
    return int(duration_cast<days>(system_clock::now().time_since_epoch()).count());
}

}  // namespace ls
