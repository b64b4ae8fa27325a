// The screen-space interface: a canvas scaled from a 1280×720 reference, rectangles with anchors,
// and the widgets (text, image with fill, raw image, button, slider). Draw order follows the
// hierarchy. Pointer presses and releases go to the topmost interactable widget.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace ls {

/// Root of an interface tree. Widgets draw only under an active canvas.
class Canvas : public Component {
    LS_COMPONENT(Canvas)
public:
    vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;  // 0: scale with width, 1: with height
    int sortingOrder = 0;
    /// Pixels per reference unit on the current screen.
    float scaleFactor() const;
};

/// Where a widget sits: anchors (fractions of the parent rectangle), pivot, position and size in
/// reference units. Without one, an object under a canvas fills its parent.
class RectTransform : public Component {
    LS_COMPONENT(RectTransform)
public:
    vec2 anchorMin{0.5f, 0.5f};
    vec2 anchorMax{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 anchoredPosition{0};
    vec2 sizeDelta{100, 100};
    /// The rectangle on screen in pixels (x, y of the bottom-left corner, width, height).
    vec4 screenRect() const;
};

class Graphic : public Component {
    LS_COMPONENT(Graphic)
public:
    Color color = Color::white();
    bool raycastTarget = true;
    bool hasTint() const override { return true; }
    Color tint() const override { return color; }
    void setTint(Color c) override { color = c; }
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
    LS_COMPONENT(Text)
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 28;  // reference units
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    bool bestFit = false;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    LS_COMPONENT(Image)
public:
    std::shared_ptr<Sprite> sprite;
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0..1
    int fillOrigin = 0;    // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom…
    bool preserveAspect = false;
};

class RawImage : public Graphic {
    LS_COMPONENT(RawImage)
public:
    std::shared_ptr<Texture> texture;
    vec4 uvRect{0, 0, 1, 1};
};

enum class ButtonTransition { None, ColorTint, SpriteSwap };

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
    /// The key that also clicks this button while it is shown (empty: none), e.g. "Return".
    std::string shortcutKey;

    /// Runs the click bindings (as a pointer release over the button does).
    void click();
    bool pressed() const { return pressed_; }
    bool pressed_ = false;
    bool hovered_ = false;
};

class Slider : public Component {
    LS_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool interactable = false;
    Color fillColor{0.2f, 0.8f, 1, 1};
    Color backgroundColor{0, 0, 0, 0.5f};
    float normalizedValue() const;
};

/// Marks a widget as one the level list can select (its `selectable` flag).
class Selectable : public Component {
    LS_COMPONENT(Selectable)
public:
    bool selectable = true;
};

}  // namespace ls
