/*
 * Works out where interface objects lie on screen, in pixels with y pointing up. A frame starts as
 * the whole screen at its canvas's scale, and childFrame derives every further one from the
 * parent's, so parents must be placed first. collectInterface goes down from the root canvases to
 * list what is drawn; frameOf climbs from one object to its outermost canvas and then repeats the
 * same childFrame steps downwards.
 */
#include "platform/ui/Layout.h"

#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace ls {

namespace {
Canvas* liveCanvas(const Object& o) {
    auto* c = o.getComponent<Canvas>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

UiFrame screenFrame(Canvas* canvas, int w, int h) {
    UiFrame f;
    f.rect = {0, 0, float(w), float(h)};
    f.canvas = canvas;
    float s = canvas ? canvas->scaleFactorFor(w, h) : 1.0f;
    f.unit = {s, s};
    f.canvasScale = s;
    return f;
}

// The parent goes in before its children, so they draw over it. Only the children are tested for
// being active; the caller has already checked `o`. The nodes hold plain pointers, good only while
// the objects live.
void walk(const UiFrame& frame, Object& o, std::vector<UiNode>& out) {
    out.push_back({&o, frame});
    for (size_t k = 0; k < o.children().size(); ++k) {
        Object* c = o.children()[k];
        if (c->destroyed() || !c->activeInHierarchy()) continue;
        walk(childFrame(frame, *c), *c, out);
    }
}

void findRootCanvases(Object& o, std::vector<std::pair<Canvas*, Object*>>& out) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    if (Canvas* c = liveCanvas(o)) {
        out.push_back({c, &o});
        return;  // canvases below it draw as part of it
    }
    for (size_t k = 0; k < o.children().size(); ++k) findRootCanvases(*o.children()[k], out);
}
}  // namespace

// Example: in a 1280×720 parent at unit 1, the default anchors and pivot with a 100×100 sizeDelta
// put the pivot at (640, 360) and the corner at (590, 310). A local scale of 2 makes it 200×200
// with its corner at (540, 260).
UiFrame childFrame(const UiFrame& parent, const Object& o) {
    UiFrame f;
    f.canvas = parent.canvas;
    f.canvasScale = parent.canvasScale;
    const vec4 p = parent.rect;
    const vec2 unit = parent.unit;
    vec3 lp = o.transform().localPosition();
    vec3 ls = o.transform().localScale();
    vec2 offset = vec2(lp.x, lp.y) * unit;
    vec2 pivot{0.5f, 0.5f};
    vec2 size, pivotAt;
    if (auto* rt = o.getComponent<RectTransform>()) {
        vec2 amin = vec2(p.x, p.y) + vec2(p.z, p.w) * rt->anchorMin;
        vec2 amax = vec2(p.x, p.y) + vec2(p.z, p.w) * rt->anchorMax;
        pivot = rt->pivot;
        // With anchors apart, sizeDelta is added to the stretch between them: anchors 0 to 1 and a
        // sizeDelta of -20 leave a margin of 10 on both sides when the pivot is central.
        size = (amax - amin) + rt->sizeDelta * unit;
        pivotAt = amin + (amax - amin) * pivot + rt->anchoredPosition * unit + offset;
    } else {
        size = {p.z, p.w};
        pivotAt = vec2(p.x, p.y) + size * pivot + offset;
    }
    size *= vec2(ls.x, ls.y);
    vec2 corner = pivotAt - size * pivot;
    f.rect = {corner.x, corner.y, size.x, size.y};
    // Children inherit the scale through the unit. Only its magnitude counts, so a mirroring scale
    // cannot make the unit negative.
    f.unit = unit * vec2(std::abs(ls.x), std::abs(ls.y));
    return f;
}

UiFrame frameOf(const Object& o, int w, int h) {
    // The outermost canvas owns the screen; canvases nested in it are laid out like any widget.
    const Object* root = nullptr;
    // No early exit: each canvas found higher up replaces the last, which leaves the outermost.
    for (const Object* a = &o; a; a = a->parent())
        if (a->getComponent<Canvas>()) root = a;
    std::vector<const Object*> chain;
    // The root canvas's own object stays out of the chain, as its frame is the screen itself.
    for (const Object* a = &o; a && a != root; a = a->parent()) chain.push_back(a);
    UiFrame f = screenFrame(root ? root->getComponent<Canvas>() : nullptr, w, h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = childFrame(f, **it);
    return f;
}

void collectInterface(World& world, int w, int h, std::vector<UiNode>& out) {
    out.clear();
    std::vector<std::pair<Canvas*, Object*>> canvases;
    for (size_t k = 0; k < world.roots().size(); ++k) findRootCanvases(*world.roots()[k], canvases);
    // Must be stable, so that canvases of equal sortingOrder keep the hierarchy order they were
    // found in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
    for (auto& [canvas, object] : canvases) walk(screenFrame(canvas, w, h), *object, out);
}

}  // namespace ls
