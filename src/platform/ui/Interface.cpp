// The interface's pointer handling: each frame before update, presses and releases go to the
// topmost widget under the pointer; shortcut keys click their buttons.
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/InterfaceState.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace ls {

namespace {

constexpr const char* kStateKind = "interface-state";

struct Hit {
    Button* button = nullptr;
    Slider* slider = nullptr;
};

template <class T>
T* liveComponent(const Object& o) {
    for (T* c : o.getComponents<T>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

/// Whether the object catches the pointer: any live graphic that is a raycast target; an object
/// with no graphic at all catches it when it is itself a button or a slider.
bool catchesPointer(const Object& o) {
    bool anyGraphic = false;
    for (Graphic* g : o.getComponents<Graphic>()) {
        if (!g->isActiveAndEnabled()) continue;
        anyGraphic = true;
        if (g->raycastTarget) return true;
    }
    return !anyGraphic && (liveComponent<Button>(o) || liveComponent<Slider>(o));
}

vec4 positiveRect(vec4 r) {
    if (r.z < 0) r.x += r.z, r.z = -r.z;
    if (r.w < 0) r.y += r.w, r.w = -r.w;
    return r;
}

/// The topmost catching object decides; the press goes to the nearest button or slider at or
/// above it (a button's label passes the press to its button). Anything else blocks.
Hit hitTest(const std::vector<UiNode>& nodes, vec2 p) {
    Hit hit;
    for (size_t k = nodes.size(); k-- > 0;) {
        const UiNode& n = nodes[k];
        if (!rectContains(positiveRect(n.frame.rect), p) || !catchesPointer(*n.object)) continue;
        for (Object* a = n.object; a; a = a->parent()) {
            if ((hit.button = liveComponent<Button>(*a))) break;
            if ((hit.slider = liveComponent<Slider>(*a))) break;
        }
        return hit;
    }
    return hit;
}

void dragSlider(Slider& s, const std::vector<UiNode>& nodes, vec2 p) {
    for (auto& n : nodes)
        if (n.object == &s.object()) {
            vec4 r = positiveRect(n.frame.rect);
            if (r.z > 0) s.setNormalizedValue((p.x - r.x) / r.z);
            return;
        }
}

void dropGoneButtons(InterfaceState& st) {
    std::erase_if(st.liveButtons, [](const std::weak_ptr<Component>& w) {
        auto c = w.lock();
        return !c || !c->isActiveAndEnabled();
    });
}

// Whether some live button has a shortcut key that went down this frame: when none has, no key
// clicks anything, and the interface need not be laid out to see.
bool anyShortcutDown(InterfaceState& st, const Input& input) {
    dropGoneButtons(st);
    for (const auto& w : st.liveButtons) {
        auto* b = static_cast<const Button*>(w.lock().get());
        if (b && !b->shortcutKey.empty() && input.getKeyDown(b->shortcutKey)) return true;
    }
    return false;
}

void handlePointer(World& world) {
    InterfaceState& st = interfaceState(world);
    Input& in = world.input();
    // Without drawing, hover looks are never seen: a frame with no press, release or shortcut key
    // and nothing held has nothing to do, and laying out every canvas for it costs a simulation
    // dearly.
    if (world.graphics().mode() == GraphicsMode::Headless && !in.getMouseButtonDown(0) && !in.getMouseButtonUp(0) &&
        !st.pressed && !st.dragging && (!in.anyKeyDown() || !anyShortcutDown(st, in)))
        return;
    collectInterface(world, world.graphics().width(), world.graphics().height(), st.nodes);
    const vec2 p = in.mousePosition();
    const bool down = in.getMouseButtonDown(0);
    const bool up = in.getMouseButtonUp(0);
    Hit hit = hitTest(st.nodes, p);

    // A pressed button that went away (hidden, destroyed) is let go without a click; a hidden one
    // still runs its release bindings, so a held control never stays on.
    std::vector<Ref<Button>> clicks, presses, releases;
    if (Button* b = st.pressed.get(); b && (b->destroyed() || !b->isActiveAndEnabled())) {
        b->pressed_ = false;
        if (!b->destroyed()) releases.emplace_back(b);
        st.pressed.reset();
    }

    for (auto& n : st.nodes)
        if (Button* b = liveComponent<Button>(*n.object)) {
            b->hovered_ = b == hit.button && b->isInteractable();
            if (!b->shortcutKey.empty() && b->isInteractable() && in.getKeyDown(b->shortcutKey)) clicks.emplace_back(b);
        }

    if (down) {
        if (hit.button && hit.button->isInteractable()) {
            if (Button* old = st.pressed.get()) old->pressed_ = false;
            st.pressed = Ref<Button>(hit.button);
            hit.button->pressed_ = true;
            presses.emplace_back(hit.button);
        }
        if (hit.slider && hit.slider->interactable) st.dragging = Ref<Slider>(hit.slider);
    }
    if (Slider* s = st.dragging.get(); s && !s->destroyed() && (down || up || in.getMouseButton(0)))
        dragSlider(*s, st.nodes, p);
    if (up) {
        if (Button* b = st.pressed.get()) {
            b->pressed_ = false;
            releases.emplace_back(b);
            if (b == hit.button && b->isInteractable()) clicks.emplace_back(b);
        }
        st.pressed.reset();
        st.dragging.reset();
    }

    // Bindings run last: they may change, hide or destroy any of the interface.
    for (auto& r : presses)
        if (Button* b = r.get(); b && !b->destroyed()) b->press();
    for (auto& r : releases)
        if (Button* b = r.get(); b && !b->destroyed()) b->release();
    for (auto& r : clicks)
        if (Button* b = r.get(); b && !b->destroyed()) b->click();
}

}  // namespace

InterfaceState& interfaceState(World& world) {
    if (auto s = std::dynamic_pointer_cast<InterfaceState>(world.assets().get(kStateKind, "state"))) return *s;
    auto s = std::make_shared<InterfaceState>();
    s->name = "state";
    world.assets().put(kStateKind, s);
    return *s;
}

void noteLiveButton(Button& button) {
    InterfaceState& st = interfaceState(button.world());
    // Buttons shown and hidden many times between looks would pile up: tidy before it grows.
    if (st.liveButtons.size() >= st.tidyLiveButtonsAt) {
        dropGoneButtons(st);
        st.tidyLiveButtonsAt = std::max<size_t>(64, 2 * st.liveButtons.size());
    }
    st.liveButtons.push_back(button.weak_from_this());
}

void installInterface(World& world) {
    registerSpriteLoader(world);
    registerFontLoader(world);
    interfaceState(world);
    World* w = &world;
    world.addHook(FramePhase::BeforeUpdate, [w](float) { handlePointer(*w); });
}

}  // namespace ls
