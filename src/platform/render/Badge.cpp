// Interface pictures drawn from distance functions: a rounded face with a soft drop shadow, a
// light top rim and a darker edge, and an optional icon over it. Everything is worked out per pixel
// with a one-pixel soft edge, so the pictures stay clean at any size they are asked for.
#include "platform/render/Badge.h"

#include <utility>
#include <vector>

namespace ls {

using namespace badge;

namespace {

using P = vec2;

std::vector<std::pair<std::string, BadgeIcon>>& icons() {
    static std::vector<std::pair<std::string, BadgeIcon>> table;
    return table;
}

const BadgeIcon* findIcon(const std::string& name) {
    for (auto& [n, icon] : icons())
        if (n == name) return &icon;
    return nullptr;
}

}  // namespace

void registerBadgeIcon(const std::string& name, BadgeIcon icon) {
    for (auto& [n, known] : icons())
        if (n == name) {
            known = icon;
            return;
        }
    icons().emplace_back(name, icon);
}

std::string badgeIconNames() {
    std::string out;
    for (auto& [n, icon] : icons()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

bool isBadgeIcon(const std::string& name) { return findIcon(name) != nullptr; }

float badgeIconDistance(const std::string& icon, vec2 p) {
    const BadgeIcon* i = findIcon(icon);
    return i && i->distance ? i->distance(p) : 1e9f;
}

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
    const BadgeIcon* icon = s.icon.empty() ? nullptr : findIcon(s.icon);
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
            if (icon && iconSide > 0) {
                P ip = (px - iconCentre) / ppu;
                if (icon && icon->paint) {
                    c = over(c, icon->paint(ip, ppu));
                } else {
                    P sp = (px + P(-1.0f, 1.5f) - iconCentre) / ppu;  // a small shadow under the icon
                    c = over(c, Color{0, 0, 0, 0.3f * coverage(icon->distance(sp), ppu)});
                    Color ic = s.iconColor;
                    ic.a *= coverage(icon->distance(ip), ppu);
                    c = over(c, ic);
                }
            }
            std::uint8_t* out = &t.rgba[(size_t(y) * w + x) * 4];
            auto ch = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            out[0] = ch(c.r), out[1] = ch(c.g), out[2] = ch(c.b), out[3] = ch(c.a);
        }
}

}  // namespace ls
