#include "platform/host/WebHost.h"

#include "platform/Config.h"
#include "platform/World.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// The page's glue (web/main.js) provides Module.lsToast and Module.lsOpenTab.
// clang-format off
EM_JS(void, ls_web_toast, (const char* text), {
    if (Module.lsToast) Module.lsToast(UTF8ToString(text));
});
EM_JS(int, ls_web_open_tab, (const char* url), {
    return Module.lsOpenTab ? (Module.lsOpenTab(UTF8ToString(url)) ? 1 : 0) : 0;
});
EM_JS(char*, ls_web_language, (), {
    const text = (navigator.language || "en") + "";
    const size = lengthBytesUTF8(text) + 1;
    const p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
EM_ASYNC_JS(void, ls_web_next_frame, (double milliseconds), {
    const due = performance.now() + milliseconds - 1;
    do {
        await new Promise(resolve => requestAnimationFrame(resolve));
    } while (performance.now() < due);
});
// clang-format on

namespace {
float gAcceleration[3] = {0, 0, 0};
bool gAccelerationFresh = false;

// The game's own work in each of the latest frames (milliseconds from the end of one wait for the
// browser to the start of the next), for the page's benchmark.
constexpr size_t kWorkKept = 4096;
std::vector<float> gWork;
size_t gWorkNext = 0;
double gLastWaitEnd = 0;
std::string gWorkAnswer;
}  // namespace

/// The game's own time per frame over the frames kept since the last reset, as JSON:
/// {"frames": n, "mean_ms": …, "median_ms": …, "p99_ms": …}. `reset` forgets them afterwards.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lsWebFrameWork(int reset) {
    std::vector<float> v = gWork;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (float x : v) sum += x;
    auto at = [&](double q) { return v.empty() ? 0.0 : double(v[std::min(v.size() - 1, size_t(q * double(v.size())))]); };
    gWorkAnswer = "{\"frames\": " + std::to_string(v.size()) + ", \"mean_ms\": " +
                  std::to_string(v.empty() ? 0.0 : sum / double(v.size())) + ", \"median_ms\": " + std::to_string(at(0.5)) +
                  ", \"p99_ms\": " + std::to_string(at(0.99)) + "}";
    if (reset) {
        gWork.clear();
        gWorkNext = 0;
    }
    return gWorkAnswer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void lsWebSetAcceleration(float x, float y, float z) {
    gAcceleration[0] = x;
    gAcceleration[1] = y;
    gAcceleration[2] = z;
    gAccelerationFresh = true;
}

namespace ls {

WebHost::WebHost(World& world) : DesktopHost(world), world_(world) {
    // A blocked pop-up counts as no browser: the player is told as on a desktop without one.
    launchBrowser = [](const std::string& url, std::function<void()> failed) {
        if (!ls_web_open_tab(url.c_str()) && failed) failed();
    };
}

int WebHost::callActivityInt(const std::string& method) {
    if (method == "getGGtype") return 0;  // no ads in a page
    if (method == "getLanguageType" && world_.config().get("language").empty())
        return languageFromLocale(browserLanguage());
    return DesktopHost::callActivityInt(method);
}

void WebHost::toast(const std::string& text) {
    world_.log().info("toast: " + text);
    ls_web_toast(text.c_str());
}

void waitForBrowserFrame(float seconds) {
    const double start = emscripten_get_now();
    if (gLastWaitEnd > 0) {
        const float work = float(start - gLastWaitEnd);
        if (gWork.size() < kWorkKept)
            gWork.push_back(work);
        else
            gWork[gWorkNext] = work;
        gWorkNext = (gWorkNext + 1) % kWorkKept;
    }
    ls_web_next_frame(seconds > 0 ? double(seconds) * 1000.0 : 0.0);
    gLastWaitEnd = emscripten_get_now();
}

bool takeWebAcceleration(float out[3]) {
    if (!gAccelerationFresh) return false;
    gAccelerationFresh = false;
    for (int k = 0; k < 3; ++k) out[k] = gAcceleration[k];
    return true;
}

std::string browserLanguage() {
    char* p = ls_web_language();
    std::string text = p ? p : "";
    std::free(p);
    return text;
}

}  // namespace ls
