// Interface pictures drawn in code: rounded faces with a drop shadow, and an icon over them from
// the set the game registers (registerBadgeIcon), each an outline in its own square.
#pragma once

#include "platform/Math.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace ls {

struct BadgeStyle {
    bool face = true;            // false: the icon alone on a clear ground
    Color top{1, 1, 1, 1}, bottom{1, 1, 1, 1};
    float radius = 12;           // corner radius, pixels
    float shadow = 4;            // drop shadow below the face, pixels
    std::string icon;            // empty: none
    Color iconColor{1, 1, 1, 1};
    float iconSize = 0.6f;       // the icon's side as a share of the picture's smaller side
    float iconY = 0.5f;          // the icon's centre, from the face's top (0) to its bottom (1)
};

/// An icon: its outline as a signed distance in its own square [-1, 1]² (y up; negative inside).
/// With `paint` the icon colours itself (given the point and the pixels per icon unit) instead of
/// being filled with the style's icon colour over a small shadow.
struct BadgeIcon {
    float (*distance)(vec2 p) = nullptr;
    Color (*paint)(vec2 p, float pixelsPerUnit) = nullptr;
};

/// Adds an icon badges can name; a later one of the same name takes its place.
void registerBadgeIcon(const std::string& name, BadgeIcon icon);
/// The names of the registered icons, in the order they were registered, for messages.
std::string badgeIconNames();
bool isBadgeIcon(const std::string& name);

/// Signed distance to an icon's outline in its own square [-1, 1]² (y up); negative inside, and
/// far outside for a name no icon has.
float badgeIconDistance(const std::string& icon, vec2 p);

/// Paints the whole texture (its width, height and pixels must already be set).
void paintBadge(Texture& t, const BadgeStyle& style);

/// The shapes icons are drawn with: signed distances (negative inside), and how a distance covers
/// a pixel and one colour lies over another.
namespace badge {

inline float sdCircle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

inline float sdRoundBox(vec2 p, vec2 c, vec2 half, float r) {
    vec2 q = glm::abs(p - c) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

inline float sdSegment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

inline float ring(vec2 p, vec2 c, float r, float width) { return std::abs(sdCircle(p, c, r)) - width * 0.5f; }

// Signed distance to a simple polygon (negative inside), by the even-odd rule.
template <size_t N>
float sdPolygon(vec2 p, const std::array<vec2, N>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        vec2 e = v[j] - v[i], w = p - v[i];
        vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

inline float coverage(float d, float pixelsPerUnit) { return std::clamp(0.5f - d * pixelsPerUnit, 0.0f, 1.0f); }

inline Color over(Color dst, Color src) {  // straight alpha, src over dst
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return Color::clear();
    auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

inline Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace badge

}  // namespace ls
