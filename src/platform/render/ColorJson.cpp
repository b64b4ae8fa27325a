/*
 * Reads colours and vectors from JSON, reporting a wrong type, length or value by returning false.
 * Each reader fills a local array first and assigns the result only once everything has passed, so
 * a failed read leaves the caller's value as it was.
 */
#include "platform/render/ColorJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace ls {

namespace {
// Elements before a bad one are already written to out, which needs room for maxCount floats.
bool numbers(const nlohmann::json& j, size_t minCount, size_t maxCount, float* out) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (size_t k = 0; k < j.size(); ++k) {
        if (!j[k].is_number()) return false;
        double x = j[k].get<double>();
        // Written as a negated test so NaN fails too; 1e39 is refused instead of becoming
        // infinity.
        if (!(std::abs(x) <= double(std::numeric_limits<float>::max()))) return false;  // a float holds it
        out[k] = float(x);
    }
    return true;
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool readColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        float c[4] = {0, 0, 0, 1};
        // Each step takes the two digits after k: "#ff8000" gives 1, 0.502 and 0, and alpha keeps
        // its preset 1.
        for (size_t k = 0; k + 1 < s.size(); k += 2) {
            int hi = hexDigit(s[k + 1]), lo = hexDigit(s[k + 2]);
            if (hi < 0 || lo < 0) return false;
            c[k / 2] = float(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    float c[4] = {0, 0, 0, 1};
    if (!numbers(j, 3, 4, c)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool readVec2(const nlohmann::json& j, vec2& out) {
    float v[2];
    if (!numbers(j, 2, 2, v)) return false;
    out = {v[0], v[1]};
    return true;
}

bool readVec4(const nlohmann::json& j, vec4& out) {
    float v[4];
    if (!numbers(j, 4, 4, v)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace ls
