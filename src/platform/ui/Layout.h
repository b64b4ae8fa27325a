// Where the interface's objects are on screen and in which order they draw.
#pragma once

#include "platform/Math.h"

#include <vector>

namespace ls {

class Object;
class World;
class Canvas;

/// An object's place on screen.
struct UiFrame {
    vec4 rect{0};            // pixels: x, y of the bottom-left corner, width, height
    vec2 unit{1};            // pixels per reference unit (canvas scale × inherited local scale)
    float canvasScale = 1;   // pixels per reference unit from the canvas alone
    Canvas* canvas = nullptr;  // the root canvas above it (null: not under a canvas)
};

/// An object of the interface in draw order.
struct UiNode {
    Object* object;
    UiFrame frame;
};

/// The frame of `o` inside its parent's frame.
UiFrame childFrame(const UiFrame& parent, const Object& o);
/// The frame of any object: its canvas's screen, then down through its ancestors. An object under
/// no canvas is placed as if the screen at scale 1 were its parent.
UiFrame frameOf(const Object& o, int screenWidth, int screenHeight);
/// Every active object under every active root canvas, in draw order: canvases by sortingOrder
/// (ties in hierarchy order), then depth first within each, parents before children.
void collectInterface(World& world, int screenWidth, int screenHeight, std::vector<UiNode>& out);

inline bool rectContains(vec4 r, vec2 p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w; }

}  // namespace ls
