/*
 * Watches the level list for taps on buttons that are not interactable and answers with a toast
 * naming the level to win first. Each frame dim refreshes the look from the buttons' state, then
 * update follows the pointer. The index found by lockedUnder at the press is kept in pressed_
 * until the release, which must find the same one.
 */
#include "menu/LevelLocks.h"

#include "menu/PanelSwitch.h"

#include "host/ADManager.h"
#include "i18n/Texts.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

#include <string>

LS_REGISTER_COMPONENT(LevelLocks, ls::Behaviour)

void LevelLocks::reflect(ls::TypeBuilder<LevelLocks>& t) {
    t.field("lockedColor", &LevelLocks::lockedColor).field("lockedLabelAlpha", &LevelLocks::lockedLabelAlpha);
}

namespace {
ls::Button* buttonOf(ls::Object& o) { return o.getComponent<ls::Button>(); }
}  // namespace

// A press left over from before the list was hidden is forgotten, and the dimmed look is in place
// without waiting for the first update.
void LevelLocks::onEnable() {
    pressed_.reset();
    dim();
}

// The position is tested against each button's rectangle at the current screen size, so a resized
// window still matches. The first hit in child order wins.
std::optional<size_t> LevelLocks::lockedUnder(ls::vec2 p) const {
    const auto& levels = object().children();
    const int sw = world().graphics().width(), sh = world().graphics().height();
    for (size_t k = 0; k < levels.size(); ++k) {
        ls::Object& o = *levels[k];
        ls::Button* b = buttonOf(o);
        if (b && o.activeInHierarchy() && !b->interactable && ls::rectContains(ls::frameOf(o, sw, sh).rect, p)) return k;
    }
    return std::nullopt;
}

// The menu unlocks levels as the list opens: the look follows every frame.
void LevelLocks::dim() {
    // Written both ways, so a label returns to full alpha once its button becomes interactable.
    for (auto& child : object().children()) {
        ls::Button* b = buttonOf(*child);
        if (!b) continue;
        b->disabledColor = lockedColor;
        if (ls::Object* label = child->findChild("Label"))
            if (auto* t = label->getComponent<ls::Text>()) t->color.a = b->interactable ? 1.0f : lockedLabelAlpha;
    }
}

void LevelLocks::update() {
    dim();
    auto& in = world().input();
    // Dropping the press here keeps one begun before a modal panel opened from ending as a tap
    // after it closes.
    if (PanelSwitch::modalOpen(world())) {
        pressed_.reset();
        return;
    }
    if (in.getMouseButtonDown()) pressed_ = lockedUnder(in.mousePosition());
    if (in.getMouseButtonUp()) {
        const auto under = lockedUnder(in.mousePosition());
        // Two empty optionals compare equal, so without the first test a release over nothing
        // would pass and pressed_ would be read while empty.
        if (pressed_ && under == pressed_) {
            // Level n opens once level n - 1 is won.
            const size_t level = *pressed_ + 1;
            // Child 4 is level 5, so the text names level 4 as the one that unlocks it.
            const std::string text = say(Say::LevelLocked, {std::to_string(level - 1), std::to_string(level)});
            if (ADManager* m = ADManager::_instance.get()) m->androidToast(text);
        }
        pressed_.reset();
    }
}
