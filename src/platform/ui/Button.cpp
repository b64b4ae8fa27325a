/*
 * Sends a button's configured operations to their target objects and runs its code-side listeners.
 * click(), press() and release() each hand their own three parallel lists to runBindings(), and
 * click() then calls the listeners. None of the three tests isInteractable(), so that is up to the
 * caller.
 */
#include "platform/ui/Button.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/ui/InterfaceState.h"
#include "platform/ui/Selectable.h"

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
    // The shorter of the two lists sets the count: with three operations, two targets and one
    // argument, two messages are sent, the second with an empty Value.
    for (size_t k = 0; k < o.size() && k < t.size(); ++k)
        if (Object* target = t[k].get(); target && !target->destroyed())
            world.sendMessage(*target, o[k], k < a.size() ? a[k] : Value());
}
}  // namespace

void Button::click() {
    World& w = world();
    runBindings(w, onClickTargets, onClickOps, onClickArgs);
    // Copied so that a listener may call addListener() without upsetting the loop; one added that
    // way first runs on the next click.
    auto fns = listeners_;
    for (auto& fn : fns) fn();
}

void Button::onEnable() { noteLiveButton(*this); }

// Neither press() nor release() changes pressed_ or runs the listeners.
void Button::press() { runBindings(world(), onPressTargets, onPressOps, onPressArgs); }
void Button::release() { runBindings(world(), onReleaseTargets, onReleaseOps, onReleaseArgs); }

bool Button::isInteractable() const {
    if (!interactable) return false;
    auto* s = object().getComponent<Selectable>();
    return !s || s->selectable;
}

}  // namespace ls
