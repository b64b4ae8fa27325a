// The game's interface icons, drawn as outlines in their own square [-1, 1]² (y up; negative
// Inside): the ride controls' brake, nitrous, fire, missile, camera and pause, the displays' coin,
// Clock and distance, the steering arrows and the garage's bike. Textures of kind "badge" name them.
#include "platform/render/Badge.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using ls::Color;
using ls::lerp;
using ls::vec2;
using P = vec2;
using namespace ls::badge;

// The brake warning: (!) between two arcs
float brakeIcon(vec2 p) {
    float d = ring(p, {0, 0}, 0.62f, 0.16f);
    d = std::min(d, sdSegment(p, {0, 0.32f}, {0, -0.08f}, 0.09f));
    d = std::min(d, sdCircle(p, {0, -0.3f}, 0.1f));
    float arcs = ring(p, {0, 0}, 0.9f, 0.12f);
    arcs = std::max(arcs, 0.45f - std::abs(p.x));  // only the sides of the outer ring
    return std::min(d, arcs);
}

// A lightning bolt
float nitrousIcon(vec2 p) {
    static const std::array<P, 7> bolt{P{0.18f, 0.95f}, P{-0.55f, -0.08f}, P{-0.05f, -0.08f}, P{-0.22f, -0.95f},
                                       P{0.55f, 0.12f}, P{0.05f, 0.12f}, P{0.3f, 0.95f}};
    return sdPolygon(p, bolt);
}

// Cross-hairs
float fireIcon(vec2 p) {
    float d = ring(p, {0, 0}, 0.58f, 0.14f);
    d = std::min(d, sdCircle(p, {0, 0}, 0.13f));
    d = std::min(d, sdSegment(p, {0.35f, 0}, {0.95f, 0}, 0.07f));
    d = std::min(d, sdSegment(p, {-0.35f, 0}, {-0.95f, 0}, 0.07f));
    d = std::min(d, sdSegment(p, {0, 0.35f}, {0, 0.95f}, 0.07f));
    return std::min(d, sdSegment(p, {0, -0.35f}, {0, -0.95f}, 0.07f));
}

// A rocket flying up and to the right
float missileIcon(vec2 p) {
    P q{(p.x + p.y) * 0.70710678f, (p.y - p.x) * 0.70710678f};  // rotated so the rocket lies along x
    static const std::array<P, 5> body{P{-0.6f, 0.17f}, P{0.45f, 0.17f}, P{0.9f, 0}, P{0.45f, -0.17f}, P{-0.6f, -0.17f}};
    static const std::array<P, 3> finUp{P{-0.75f, 0.45f}, P{-0.3f, 0.12f}, P{-0.68f, 0.12f}};
    static const std::array<P, 3> finDown{P{-0.75f, -0.45f}, P{-0.68f, -0.12f}, P{-0.3f, -0.12f}};
    float d = std::min(sdPolygon(q, body), std::min(sdPolygon(q, finUp), sdPolygon(q, finDown)));
    return std::min(d, sdCircle(q, {-0.82f, 0}, 0.1f));  // the exhaust
}

float cameraIcon(vec2 p) {
    float body = sdRoundBox(p, {0, -0.08f}, {0.85f, 0.55f}, 0.16f);
    body = std::min(body, sdRoundBox(p, {-0.2f, 0.52f}, {0.28f, 0.14f}, 0.06f));
    float cut = std::max(body, -sdCircle(p, {0, -0.08f}, 0.42f));  // a gap around the lens
    return std::min(cut, sdCircle(p, {0, -0.08f}, 0.28f));
}

float pauseIcon(vec2 p) {
    float d = sdRoundBox(p, {-0.3f, 0}, {0.16f, 0.7f}, 0.06f);
    return std::min(d, sdRoundBox(p, {0.3f, 0}, {0.16f, 0.7f}, 0.06f));
}

float clockIcon(vec2 p) {
    float d = ring(p, {0, 0}, 0.78f, 0.16f);
    d = std::min(d, sdSegment(p, {0, 0}, {0, 0.5f}, 0.08f));
    return std::min(d, sdSegment(p, {0, 0}, {0.36f, -0.18f}, 0.08f));
}

// A map pin
float distanceIcon(vec2 p) {
    static const std::array<P, 3> tip{P{-0.5f, 0.12f}, P{0.5f, 0.12f}, P{0, -0.95f}};
    float d = std::min(sdCircle(p, {0, 0.3f}, 0.56f), sdPolygon(p, tip));
    return std::max(d, -sdCircle(p, {0, 0.3f}, 0.22f));
}

float coinIcon(vec2 p) { return sdCircle(p, {0, 0}, 0.95f); }

// A broad arrow pointing left; the right one is its mirror.
float arrow(P q) {
    static const std::array<P, 3> head{P{-0.92f, 0}, P{0.02f, 0.78f}, P{0.02f, -0.78f}};
    return std::min(sdPolygon(q, head), sdRoundBox(q, {0.42f, 0}, {0.46f, 0.27f}, 0.08f));
}

float leftIcon(vec2 p) { return arrow({p.x, p.y}); }
float rightIcon(vec2 p) { return arrow({-p.x, p.y}); }

// A rider crouched on a motorbike, speeding to the right, with wind lines behind
float bikeIcon(vec2 p) {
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

[[maybe_unused]] const bool registered = [] {
    ls::registerBadgeIcon("brake", {brakeIcon});
    ls::registerBadgeIcon("nitrous", {nitrousIcon});
    ls::registerBadgeIcon("fire", {fireIcon});
    ls::registerBadgeIcon("missile", {missileIcon});
    ls::registerBadgeIcon("camera", {cameraIcon});
    ls::registerBadgeIcon("pause", {pauseIcon});
    ls::registerBadgeIcon("coin", {coinIcon, coinColor});
    ls::registerBadgeIcon("clock", {clockIcon});
    ls::registerBadgeIcon("distance", {distanceIcon});
    ls::registerBadgeIcon("left", {leftIcon});
    ls::registerBadgeIcon("right", {rightIcon});
    ls::registerBadgeIcon("bike", {bikeIcon});
    return true;
}();

}  // namespace
