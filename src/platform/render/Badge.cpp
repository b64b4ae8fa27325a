// Interface pictures drawn from distance functions: a rounded face with a soft drop shadow, a
// light top rim and a darker edge, and an optional icon over it. Everything is worked out per pixel
// with a one-pixel soft edge, so the pictures stay clean at any size they are asked for.
#include "platform/render/Badge.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ls {

namespace {

using P = vec2;

float sdCircle(P p, P c, float r) { return glm::length(p - c) - r; }

float sdRoundBox(P p, P c, P half, float r) {
    P q = glm::abs(p - c) - half + P(r);
    return glm::length(glm::max(q, P(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float sdSegment(P p, P a, P b, float r) {
    P pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Signed distance to a simple polygon (negative inside), by the even-odd rule.
template <size_t N>
float sdPolygon(P p, const std::array<P, N>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float ring(P p, P c, float r, float width) { return std::abs(sdCircle(p, c, r)) - width * 0.5f; }

}  // namespace

const char* const kBadgeIcons = "brake, nitrous, fire, missile, camera, pause, coin, clock, distance, left, right, bike";

bool isBadgeIcon(const std::string& name) {
    for (const char* n : {"brake", "nitrous", "fire", "missile", "camera", "pause", "coin", "clock", "distance", "left", "right", "bike"})
        if (name == n) return true;
    return false;
}

// Icons live in [-1, 1]², y up. Negative: inside.
float badgeIconDistance(const std::string& icon, vec2 p) {
    if (icon == "brake") {  // the brake warning: (!) between two arcs
        float d = ring(p, {0, 0}, 0.62f, 0.16f);
        d = std::min(d, sdSegment(p, {0, 0.32f}, {0, -0.08f}, 0.09f));
        d = std::min(d, sdCircle(p, {0, -0.3f}, 0.1f));
        float arcs = ring(p, {0, 0}, 0.9f, 0.12f);
        arcs = std::max(arcs, 0.45f - std::abs(p.x));  // only the sides of the outer ring
        return std::min(d, arcs);
    }
    if (icon == "nitrous") {  // a lightning bolt
        static const std::array<P, 7> bolt{P{0.18f, 0.95f}, P{-0.55f, -0.08f}, P{-0.05f, -0.08f}, P{-0.22f, -0.95f},
                                           P{0.55f, 0.12f}, P{0.05f, 0.12f}, P{0.3f, 0.95f}};
        return sdPolygon(p, bolt);
    }
    if (icon == "fire") {  // cross-hairs
        float d = ring(p, {0, 0}, 0.58f, 0.14f);
        d = std::min(d, sdCircle(p, {0, 0}, 0.13f));
        d = std::min(d, sdSegment(p, {0.35f, 0}, {0.95f, 0}, 0.07f));
        d = std::min(d, sdSegment(p, {-0.35f, 0}, {-0.95f, 0}, 0.07f));
        d = std::min(d, sdSegment(p, {0, 0.35f}, {0, 0.95f}, 0.07f));
        return std::min(d, sdSegment(p, {0, -0.35f}, {0, -0.95f}, 0.07f));
    }
    if (icon == "missile") {  // a rocket flying up and to the right
        P q{(p.x + p.y) * 0.70710678f, (p.y - p.x) * 0.70710678f};  // rotated so the rocket lies along x
        static const std::array<P, 5> body{P{-0.6f, 0.17f}, P{0.45f, 0.17f}, P{0.9f, 0}, P{0.45f, -0.17f}, P{-0.6f, -0.17f}};
        static const std::array<P, 3> finUp{P{-0.75f, 0.45f}, P{-0.3f, 0.12f}, P{-0.68f, 0.12f}};
        static const std::array<P, 3> finDown{P{-0.75f, -0.45f}, P{-0.68f, -0.12f}, P{-0.3f, -0.12f}};
        float d = std::min(sdPolygon(q, body), std::min(sdPolygon(q, finUp), sdPolygon(q, finDown)));
        return std::min(d, sdCircle(q, {-0.82f, 0}, 0.1f));  // the exhaust
    }
    if (icon == "camera") {
        float body = sdRoundBox(p, {0, -0.08f}, {0.85f, 0.55f}, 0.16f);
        body = std::min(body, sdRoundBox(p, {-0.2f, 0.52f}, {0.28f, 0.14f}, 0.06f));
        float cut = std::max(body, -sdCircle(p, {0, -0.08f}, 0.42f));  // a gap around the lens
        return std::min(cut, sdCircle(p, {0, -0.08f}, 0.28f));
    }
    if (icon == "pause") {
        float d = sdRoundBox(p, {-0.3f, 0}, {0.16f, 0.7f}, 0.06f);
        return std::min(d, sdRoundBox(p, {0.3f, 0}, {0.16f, 0.7f}, 0.06f));
    }
    if (icon == "clock") {
        float d = ring(p, {0, 0}, 0.78f, 0.16f);
        d = std::min(d, sdSegment(p, {0, 0}, {0, 0.5f}, 0.08f));
        return std::min(d, sdSegment(p, {0, 0}, {0.36f, -0.18f}, 0.08f));
    }
    if (icon == "distance") {  // a map pin
        static const std::array<P, 3> tip{P{-0.5f, 0.12f}, P{0.5f, 0.12f}, P{0, -0.95f}};
        float d = std::min(sdCircle(p, {0, 0.3f}, 0.56f), sdPolygon(p, tip));
        return std::max(d, -sdCircle(p, {0, 0.3f}, 0.22f));
    }
    if (icon == "coin") return sdCircle(p, {0, 0}, 0.95f);
    if (icon == "left" || icon == "right") {  // a broad arrow
        P q{icon == "left" ? p.x : -p.x, p.y};
        static const std::array<P, 3> head{P{-0.92f, 0}, P{0.02f, 0.78f}, P{0.02f, -0.78f}};
        return std::min(sdPolygon(q, head), sdRoundBox(q, {0.42f, 0}, {0.46f, 0.27f}, 0.08f));
    }
    if (icon == "bike") {  // a rider crouched on a motorbike, speeding to the right, with wind lines behind
        float d = std::min(ring(p, {-0.56f, -0.46f}, 0.28f, 0.13f), ring(p, {0.58f, -0.46f}, 0.28f, 0.13f));
        d = std::min(d, sdCircle(p, {-0.56f, -0.46f}, 0.07f));
        d = std::min(d, sdCircle(p, {0.58f, -0.46f}, 0.07f));
        static const std::array<P, 7> body{P{-0.62f, -0.36f}, P{-0.4f, -0.02f}, P{0.02f, 0.06f}, P{0.36f, 0.02f},
                                           P{0.62f, -0.12f}, P{0.5f, -0.34f}, P{-0.05f, -0.3f}};
        d = std::min(d, sdPolygon(p, body));
        d = std::min(d, sdSegment(p, {0.36f, 0.0f}, {0.58f, -0.44f}, 0.05f));   // the fork
        d = std::min(d, sdSegment(p, {-0.18f, 0.12f}, {0.14f, 0.42f}, 0.14f));  // the rider's back, low
        d = std::min(d, sdSegment(p, {0.12f, 0.36f}, {0.42f, 0.14f}, 0.06f));  // an arm to the bars
        d = std::min(d, sdCircle(p, {0.3f, 0.55f}, 0.17f));                   // the helmet
        for (float y : {0.3f, 0.05f, -0.2f}) d = std::min(d, sdSegment(p, {-0.98f, y}, {-0.68f - 0.1f * y, y}, 0.035f));
        return d;
    }
    return 1e9f;
}

namespace {

float coverage(float d, float pixelsPerUnit) { return std::clamp(0.5f - d * pixelsPerUnit, 0.0f, 1.0f); }

Color over(Color dst, Color src) {  // straight alpha, src over dst
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return Color::clear();
    auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A gold coin: a darker rim, a raised face, a struck ring and a glint.
Color coinColor(vec2 p, float ppu) {
    Color out = Color::clear();
    float disc = sdCircle(p, {0, 0}, 0.95f);
    out = over(out, Color{0.72f, 0.46f, 0.05f, coverage(disc, ppu)});
    float face = sdCircle(p, {0, 0.03f}, 0.8f);
    float shade = 0.5f + 0.5f * std::clamp(p.y, -1.0f, 1.0f);
    out = over(out, Color{lerp(0.96f, 1.0f, shade), lerp(0.68f, 0.86f, shade), lerp(0.1f, 0.3f, shade), coverage(face, ppu)});
    out = over(out, Color{0.84f, 0.55f, 0.08f, coverage(ring(p, {0, 0.03f}, 0.56f, 0.08f), ppu)});
    out = over(out, Color{0.84f, 0.55f, 0.08f, coverage(sdRoundBox(p, {0, 0.03f}, {0.1f, 0.32f}, 0.05f), ppu)});
    out = over(out, Color{1, 1, 0.9f, 0.85f * coverage(sdSegment(p, {-0.5f, 0.42f}, {-0.32f, 0.58f}, 0.07f), ppu)});
    return out;
}

}  // namespace

void paintBadge(Texture& t, const BadgeStyle& s) {
    const int w = t.width, h = t.height;
    const float r = std::min(s.radius, 0.5f * float(std::min(w, h)));
    const float shadow = std::max(0.0f, s.shadow);
    // The face leaves room for the shadow below it and a pixel at the other edges.
    const float margin = s.face ? 1.0f : 0.0f;
    P faceMin{margin, shadow + margin}, faceMax{float(w) - margin, float(h) - margin};  // y up, in pixels
    P centre = (faceMin + faceMax) * 0.5f, half = (faceMax - faceMin) * 0.5f;
    const float iconSide = s.iconSize * float(std::min(w, h) - int(shadow));
    const P iconCentre{float(w) * 0.5f, faceMin.y + (faceMax.y - faceMin.y) * (1 - s.iconY)};
    const float ppu = iconSide * 0.5f;  // pixels per icon unit
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            P px{float(x) + 0.5f, float(h - y) - 0.5f};  // row 0 is the top
            Color c = Color::clear();
            if (s.face) {
                if (shadow > 0) {
                    float ds = sdRoundBox(px, centre - P(0, shadow * 0.6f), half, r);
                    float a = std::clamp(1 - (ds + shadow * 0.5f) / shadow, 0.0f, 1.0f);
                    c = Color{0, 0, 0, 0.35f * a * a};
                }
                float d = sdRoundBox(px, centre, half, r);
                float along = std::clamp((px.y - faceMin.y) / std::max(faceMax.y - faceMin.y, 1.0f), 0.0f, 1.0f);
                Color face = lerp(s.bottom, s.top, along);
                float edge = std::clamp(1.0f - (-d) / 2.0f, 0.0f, 1.0f);  // the outer two pixels
                face = lerp(face, scaled(face, 0.7f), edge);
                float rim = sdRoundBox(px, centre, half, r) < 0 && px.y > faceMax.y - std::max(3.0f, half.y * 0.12f) - 2.0f ? 1.0f : 0.0f;
                face = lerp(face, Color{1, 1, 1, face.a}, 0.16f * rim * (1 - edge));
                face.a *= coverage(d, 1.0f);
                c = over(c, face);
            }
            if (!s.icon.empty() && iconSide > 0) {
                P ip = (px - iconCentre) / ppu;
                if (s.icon == "coin") {
                    Color coin = coinColor(ip, ppu);
                    c = over(c, coin);
                } else {
                    P sp = (px + P(-1.0f, 1.5f) - iconCentre) / ppu;  // a small shadow under the icon
                    c = over(c, Color{0, 0, 0, 0.3f * coverage(badgeIconDistance(s.icon, sp), ppu)});
                    Color ic = s.iconColor;
                    ic.a *= coverage(badgeIconDistance(s.icon, ip), ppu);
                    c = over(c, ic);
                }
            }
            std::uint8_t* out = &t.rgba[(size_t(y) * w + x) * 4];
            auto ch = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            out[0] = ch(c.r), out[1] = ch(c.g), out[2] = ch(c.b), out[3] = ch(c.a);
        }
}

}  // namespace ls
