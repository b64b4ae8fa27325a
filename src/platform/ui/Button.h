// A button: clicks when pressed and released over it, with a colour-tint or sprite-swap look.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Value.h"
#include "platform/render/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class Object;

enum class ButtonTransition { None, ColorTint, SpriteSwap };

/// Clicks when the pointer is pressed and released over it while it is interactable. Its look
/// is applied to the Graphic (and Image) on its own object.
class Button : public Component {
    LS_COMPONENT(Button)
public:
    bool interactable = true;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, disabledSprite;
    /// Click bindings, entry by entry: the operation onClickOps[k] is sent to onClickTargets[k] with
    /// onClickArgs[k] (when present) as its argument.
    std::vector<Ref<Object>> onClickTargets;
    std::vector<std::string> onClickOps;
    std::vector<Value> onClickArgs;
    /// Bindings run when the pointer goes down on the button, and when that press ends (wherever
    /// the pointer is then): hold-to-use controls such as a brake.
    std::vector<Ref<Object>> onPressTargets;
    std::vector<std::string> onPressOps;
    std::vector<Value> onPressArgs;
    std::vector<Ref<Object>> onReleaseTargets;
    std::vector<std::string> onReleaseOps;
    std::vector<Value> onReleaseArgs;
    /// The key that also clicks this button while it is shown (empty: none), e.g. "Return".
    std::string shortcutKey;

    /// Runs the click bindings (as a pointer release over the button does), then the listeners.
    void click();
    /// Code-side click handlers, run after the bindings.
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    /// Interactable, and not switched off by a Selectable on the same object.
    bool isInteractable() const;
    bool pressed() const { return pressed_; }

    // Pointer state kept by the interface.
    bool pressed_ = false;
    bool hovered_ = false;

    void press();
    void release();

    void onEnable() override;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace ls

LS_ENUM(ls::ButtonTransition, {"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2});
