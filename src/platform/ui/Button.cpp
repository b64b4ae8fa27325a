#include "platform/ui/Button.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace ls {

LS_REGISTER_COMPONENT(Button, Component)

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("transition", &Button::transition)
        .field("normalColor", &Button::normalColor)
        .field("highlightedColor", &Button::highlightedColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("highlightedSprite", &Button::highlightedSprite)
        .field("pressedSprite", &Button::pressedSprite)
        .field("disabledSprite", &Button::disabledSprite)
        .field("onClickTargets", &Button::onClickTargets)
        .field("onClickOps", &Button::onClickOps)
        .field("onClickArgs", &Button::onClickArgs)
        .field("onPressTargets", &Button::onPressTargets)
        .field("onPressOps", &Button::onPressOps)
        .field("onPressArgs", &Button::onPressArgs)
        .field("onReleaseTargets", &Button::onReleaseTargets)
        .field("onReleaseOps", &Button::onReleaseOps)
        .field("onReleaseArgs", &Button::onReleaseArgs)
        .field("shortcutKey", &Button::shortcutKey)
        .op("click", &Button::click);
}

namespace {
void runBindings(World& world, const std::vector<Ref<Object>>& targets, const std::vector<std::string>& ops,
                 const std::vector<Value>& args) {
    // Copies: a binding may change this button's own lists (or destroy it).
    auto t = targets;
    auto o = ops;
    auto a = args;
    for (size_t k = 0; k < o.size() && k < t.size(); ++k)
        if (Object* target = t[k].get(); target && !target->destroyed())
            world.sendMessage(*target, o[k], k < a.size() ? a[k] : Value());
}
}  // namespace

void Button::click() {
    World& w = world();
    runBindings(w, onClickTargets, onClickOps, onClickArgs);
    auto fns = listeners_;
    for (auto& fn : fns) fn();
}

namespace {
// Every button that went live, as handles: one that has gone or is no longer live is dropped at
// the next look (and comes back when it goes live again).
std::vector<std::weak_ptr<Component>>& liveButtons() {
    static std::vector<std::weak_ptr<Component>> buttons;
    return buttons;
}

void dropGone(std::vector<std::weak_ptr<Component>>& buttons) {
    std::erase_if(buttons, [](const std::weak_ptr<Component>& w) {
        auto c = w.lock();
        return !c || !c->isActiveAndEnabled();
    });
}
}  // namespace

void Button::onEnable() {
    auto& buttons = liveButtons();
    // Buttons shown and hidden many times between looks would pile up: tidy before it grows.
    static size_t tidyAt = 64;
    if (buttons.size() >= tidyAt) {
        dropGone(buttons);
        tidyAt = std::max<size_t>(64, 2 * buttons.size());
    }
    buttons.push_back(weak_from_this());
}

bool Button::anyShortcutDown(const Input& input) {
    auto& buttons = liveButtons();
    dropGone(buttons);
    for (const auto& w : buttons) {
        auto* b = static_cast<const Button*>(w.lock().get());
        if (b && !b->shortcutKey.empty() && input.getKeyDown(b->shortcutKey)) return true;
    }
    return false;
}

void Button::press() { runBindings(world(), onPressTargets, onPressOps, onPressArgs); }
void Button::release() { runBindings(world(), onReleaseTargets, onReleaseOps, onReleaseArgs); }

bool Button::isInteractable() const {
    if (!interactable) return false;
    auto* s = object().getComponent<Selectable>();
    return !s || s->selectable;
}

}  // namespace ls
