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

/// The value at `path` as JSON text, or {"error": why}. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lsWebRead(const char* path) {
    nlohmann::json answer;
    if (!ls::gWorld) {
        answer = {{"error", "no game is running"}};
    } else {
        ls::PathResult r = ls::readPath(*ls::gWorld, path ? path : "");
        answer = r.ok ? ls::valueToJson(r.value) : nlohmann::json{{"error", r.error}};
    }
    ls::gAnswer = answer.dump();
    return ls::gAnswer.c_str();
}
