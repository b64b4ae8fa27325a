/*
 * Moves a focus between menu buttons by key and fits this object's rectangle around the focused
 * one. Each lateUpdate() lists the buttons that can be pressed now and looks focused_ up among
 * them; a key then shows, presses or moves the focus, and the list is built again before the frame
 * is placed. Two members carry over between frames: focused_, which may name a button no longer
 * listed, and keyboard_, which says whether the frame may show.
 */
#include "menu/MenuFocus.h"

#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

LS_REGISTER_COMPONENT(MenuFocus, ls::Behaviour)

void MenuFocus::reflect(ls::TypeBuilder<MenuFocus>& t) { t.field("padding", &MenuFocus::padding); }

namespace {

struct Candidate {
    ls::Button* button;
    // x and y are the lower left corner, z and w the width and height.
    ls::vec4 rect;  // pixels
    ls::vec2 centre() const { return {rect.x + rect.z / 2, rect.y + rect.w / 2}; }
};

bool catches(const ls::Object& o) {
    for (ls::Graphic* g : o.getComponents<ls::Graphic>())
        if (g->isActiveAndEnabled() && g->raycastTarget) return true;
    return false;
}

ls::Button* liveButton(const ls::Object& o) {
    for (ls::Button* b : o.getComponents<ls::Button>())
        if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

// The buttons a pointer could press now: shown, interactable, and on top at their own centre
// (a dialog's backdrop covers the panel behind it).
std::vector<Candidate> candidates(ls::World& world) {
    std::vector<ls::UiNode> nodes;
    collectInterface(world, world.graphics().width(), world.graphics().height(), nodes);
    std::vector<Candidate> out;
    for (const ls::UiNode& n : nodes) {
        ls::Button* b = liveButton(*n.object);
        if (!b || !b->isInteractable() || n.frame.rect.z <= 0 || n.frame.rect.w <= 0) continue;
        const ls::vec2 c{n.frame.rect.x + n.frame.rect.z / 2, n.frame.rect.y + n.frame.rect.w / 2};
        ls::Button* top = nullptr;
        // Walks from the last node back, so the first one that catches the pointer at c is the
        // topmost. Its nearest live button, on itself or a parent, takes the press: a label over a
        // button counts as that button, while a plain cover yields none and rules out what lies
        // below.
        for (size_t k = nodes.size(); k-- > 0;) {
            if (!ls::rectContains(nodes[k].frame.rect, c) || !catches(*nodes[k].object)) continue;
            for (ls::Object* a = nodes[k].object; a && !top; a = a->parent()) top = liveButton(*a);
            break;
        }
        if (top == b) out.push_back({b, n.frame.rect});
    }
    return out;
}

// Reading order: rows from the top, then left to right.
bool readsBefore(const Candidate& a, const Candidate& b) {
    const float ay = a.centre().y, by = b.centre().y;
    // Centres closer in height than a quarter of the lower button share a row: with heights 40 and
    // 60, up to 10 pixels apart. y grows upwards, so the larger one reads first.
    if (std::abs(ay - by) > 0.25f * std::min(a.rect.w, b.rect.w)) return ay > by;
    return a.centre().x < b.centre().x;
}

}  // namespace

void MenuFocus::start() { showFrame(false); }

// After update, so a press that changed the screen this frame is already seen.
void MenuFocus::lateUpdate() {
    ls::Input& in = world().input();
    // focused_ is kept, but the next key starts again from the middle of the screen.
    if (in.getMouseButtonDown(0)) keyboard_ = false;
    ls::vec2 dir{0};
    if (in.getKeyDown("RightArrow")) dir = {1, 0};
    if (in.getKeyDown("LeftArrow")) dir = {-1, 0};
    if (in.getKeyDown("UpArrow")) dir = {0, 1};
    if (in.getKeyDown("DownArrow")) dir = {0, -1};
    const bool tab = in.getKeyDown("Tab");
    const bool press = in.getKeyDown("Return") || in.getKeyDown("RightControl");
    const bool moved = tab || dir != ls::vec2(0);

    std::vector<Candidate> all = candidates(world());
    auto current = std::find_if(all.begin(), all.end(), [&](const Candidate& c) { return c.button == focused_.get(); });

    if (moved || press) {
        if (!keyboard_ || current == all.end()) {
            // The first key only shows the focus, on the button nearest the middle of the screen.
            keyboard_ = true;
            const ls::vec2 middle{world().graphics().width() / 2.0f, world().graphics().height() / 2.0f};
            auto nearest = std::min_element(all.begin(), all.end(), [&](const Candidate& a, const Candidate& b) {
                return glm::distance(a.centre(), middle) < glm::distance(b.centre(), middle);
            });
            // With no button to focus, keyboard_ stays on, so the focus appears once a screen
            // offers one.
            focused_ = nearest == all.end() ? ls::Ref<ls::Button>() : ls::Ref<ls::Button>(nearest->button);
        } else if (press) {
            ls::Ref<ls::Button> pressed = focused_;
            if (ls::Button* b = pressed.get()) b->click();
        } else if (tab) {
            std::vector<Candidate> order = all;
            std::sort(order.begin(), order.end(), readsBefore);
            auto at = std::find_if(order.begin(), order.end(), [&](const Candidate& c) { return c.button == focused_.get(); });
            // The last button wraps round to the first.
            focused_ = ls::Ref<ls::Button>(at + 1 == order.end() ? order.front().button : (at + 1)->button);
        } else {
            // The nearest button within 45° of that way, favouring those straight ahead.
            const ls::vec2 from = current->centre();
            float best = 1e30f;
            for (const Candidate& c : all) {
                const ls::vec2 d = c.centre() - from;
                const float ahead = glm::dot(d, dir);
                const float aside = std::abs(d.x * dir.y - d.y * dir.x);
                if (c.button == current->button || ahead <= 1 || aside > ahead) continue;
                // Sideways distance counts double: a button 200 ahead scores 200 and beats one 120
                // ahead and 60 aside, which scores 240. If none qualifies, the focus stays put.
                const float score = ahead + 2 * aside;
                if (score < best) best = score, focused_ = ls::Ref<ls::Button>(c.button);
            }
        }
        // A click may have changed the screen. Assigning the list also invalidates current, so it
        // has to be found again.
        all = candidates(world());
        current = std::find_if(all.begin(), all.end(), [&](const Candidate& c) { return c.button == focused_.get(); });
    }

    // A screen that changed under the focus takes it to its own middle button.
    if (keyboard_ && current == all.end() && !all.empty()) {
        const ls::vec2 middle{world().graphics().width() / 2.0f, world().graphics().height() / 2.0f};
        auto nearest = std::min_element(all.begin(), all.end(), [&](const Candidate& a, const Candidate& b) {
            return glm::distance(a.centre(), middle) < glm::distance(b.centre(), middle);
        });
        focused_ = ls::Ref<ls::Button>(nearest->button);
        current = nearest;
    }

    const bool show = keyboard_ && current != all.end();
    showFrame(show);
    if (!show) return;
    auto* rt = object().getComponent<ls::RectTransform>();
    const ls::UiFrame f = ls::frameOf(object(), world().graphics().width(), world().graphics().height());
    if (!rt || f.canvasScale <= 0) return;
    // Anchored and pivoted at the lower left corner, so pixels divided by the canvas scale give
    // the position directly. At scale 2 with padding 8, a button at 200, 100 sized 300 by 80 gives
    // position 92, 42 and size 166 by 56.
    rt->anchorMin = rt->anchorMax = ls::vec2(0);
    rt->pivot = ls::vec2(0);
    rt->anchoredPosition = ls::vec2(current->rect.x, current->rect.y) / f.canvasScale - padding;
    rt->sizeDelta = ls::vec2(current->rect.z, current->rect.w) / f.canvasScale + 2 * padding;
}

void MenuFocus::showFrame(bool on) {
    // Only the children are switched; this object stays active so that lateUpdate() goes on
    // running and can show them again.
    for (ls::Object* c : object().children()) c->setActive(on);
}
