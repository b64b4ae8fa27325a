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

private:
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
