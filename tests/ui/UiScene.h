// A small interface scene built in code, with helpers to read the draw list back as geometry.
#pragma once

#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

/// Receives button bindings and keeps what arrived, in order.
class ClickLog : public ls::Component {
    LS_COMPONENT(ClickLog)
public:
    std::vector<std::string> calls;
    void hit(std::string who) { calls.push_back(who); }
};

struct UiScene {
    ls::World world;
    ls::Object* canvas = nullptr;
    ClickLog* log = nullptr;

    UiScene() {
        canvas = &world.createObject("Canvas");
        canvas->addComponent<ls::Canvas>();
        log = &world.createObject("Receiver").addComponent<ClickLog>();
    }

    /// A widget under `parent` (the canvas by default) centred at `centre` (reference units from the
    /// screen's bottom-left corner) with the given size.
    ls::Object& widget(const std::string& name, ls::vec2 centre, ls::vec2 size, ls::Object* parent = nullptr) {
        ls::Object& o = world.createObject(name, parent ? parent : canvas);
        auto& rt = o.addComponent<ls::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = centre;
        rt.sizeDelta = size;
        return o;
    }

    ls::Button& button(const std::string& name, ls::vec2 centre, ls::vec2 size = {200, 80}, ls::Object* parent = nullptr) {
        ls::Object& o = widget(name, centre, size, parent);
        o.addComponent<ls::Image>();
        auto& b = o.addComponent<ls::Button>();
        b.onClickTargets.emplace_back(&log->object());
        b.onClickOps.push_back("hit");
        b.onClickArgs.emplace_back(name);
        return b;
    }

    void frame() { world.frame(1.0f / 60); }
    void press(ls::vec2 p) {
        world.input().pointerDown(p);
        frame();
    }
    void release(ls::vec2 p) {
        world.input().pointerUp(p);
        frame();
    }
    void tap(ls::vec2 p) {
        press(p);
        release(p);
    }

    std::vector<ls::DrawBatch2D> drawList() {
        std::vector<ls::DrawBatch2D> out;
        ls::buildInterfaceDrawList(world, world.graphics().width(), world.graphics().height(), out);
        return out;
    }
};

/// Bounds of a set of vertices: x, y of the min corner, width, height.
inline ls::vec4 boundsOf(const std::vector<ls::Vertex2D>& vs) {
    ls::vec2 lo{1e9f}, hi{-1e9f};
    for (auto& v : vs) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

/// Covered area of a triangle list (triangles do not overlap in what the interface emits).
inline float areaOf(const std::vector<ls::Vertex2D>& vs) {
    float a = 0;
    for (size_t k = 0; k + 2 < vs.size(); k += 3) {
        ls::vec2 u = vs[k + 1].position - vs[k].position, w = vs[k + 2].position - vs[k].position;
        a += std::abs(u.x * w.y - u.y * w.x) * 0.5f;
    }
    return a;
}
