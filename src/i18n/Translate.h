// The components that put the language switcher to work on the scenes' widgets.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>

/// Translates its own subtree once, when it starts.
class TranslateObject : public ls::Behaviour {
    LS_COMPONENT(TranslateObject)
public:
    void start() override;
};

/// Translates its own subtree when `changetext` is invoked (by a widget event or an animation).
class TranslateObject_enable : public ls::Behaviour {
    LS_COMPONENT(TranslateObject_enable)
public:
    void changetext();
};

/// A fixed replacement, set in the scene, for one widget's text and picture, used on a device whose
/// language is not the one the scenes are written in.
class ItemTransalte : public ls::Behaviour {
    LS_COMPONENT(ItemTransalte)
public:
    std::string transstr;
    std::shared_ptr<ls::Sprite> trancsprite;
    void start() override;
    /// Also as the widget is first enabled, so a panel shown in the middle of a frame is drawn in the
    /// player's language from its first frame on, not one frame later when it starts.
    void onEnable() override;
    /// The widget's text in the language in use now (after the player chose another): the scene's
    /// own text or the replacement. A text the game has rewritten since is left to the game.
    void relabel();

private:
    void apply();
    bool applied_ = false;
    std::string authored_;  // the scene's text, kept when the replacement first went in
};

enum showType { chinese_show = 0, english_show = 1 };
LS_ENUM(showType, {"chinese_show", 0}, {"english_show", 1});

/// Shows its object only on a Chinese device (`chinese_show`) or only on any other (`english_show`).
class Chinese_show : public ls::Behaviour {
    LS_COMPONENT(Chinese_show)
public:
    showType chinaShow = chinese_show;
    void start() override;
    void onEnable() override;
    /// Shows or hides its object for the language in use now.
    void apply();
};

/// Shows its object only on a Chinese device; there it shows the companion `loading` once per process.
class guoneishow : public ls::Behaviour {
    LS_COMPONENT(guoneishow)
public:
    ls::Ref<ls::Object> loading;
    static bool hasshow;
    void start() override;
};
