#include "WebProbe.h"

#include "Paths.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

namespace ls {

namespace {
World* gWorld = nullptr;
std::string gAnswer;
}  // namespace

void setWebProbeWorld(World* world) { gWorld = world; }

}  // namespace ls

/// The value at `path` as JSON text, or {"error": why}; `screen:OBJECT` is the point where the object
/// is seen, in drawn pixels from the bottom left. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lsWebRead(const char* path) {
    nlohmann::json answer;
    if (!ls::gWorld) {
        answer = {{"error", "no game is running"}};
    } else if (std::string p = path ? path : ""; p.rfind("screen:", 0) == 0) {
        // Where a button is seen, so the page's tests can touch it where a player would.
        ls::vec2 at;
        std::string error;
        if (ls::screenPointOf(*ls::gWorld, p.substr(7), at, error))
            answer = nlohmann::json::array({at.x, at.y});
        else
            answer = {{"error", error}};
    } else {
        ls::PathResult r = ls::readPath(*ls::gWorld, p);
        answer = r.ok ? ls::valueToJson(r.value) : nlohmann::json{{"error", r.error}};
    }
    ls::gAnswer = answer.dump();
    return ls::gAnswer.c_str();
}
