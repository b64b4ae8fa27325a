// Slides a menu element (a button, a panel, the results scroller) into place each time it becomes
// active, and can hide it again after the slide. Deactivated, it goes back to where it stood.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class tweens : public ls::Behaviour {
    LS_COMPONENT(tweens)
public:
    enum class Tweenbuttons { inGameEndScroller, slideToLeftSide, slideToRightSide, bringToTop, bringToDown };

    Tweenbuttons buttonTween = Tweenbuttons::inGameEndScroller;
    ls::vec3 startPos{0};  // local position when the element became active
    bool canDisableOnComplete = false;

    void onEnable() override;
    void onDisable() override;

    void tweenComplete();
    void lateDisable();
};

LS_ENUM(tweens::Tweenbuttons, {"inGameEndScroller", 0}, {"slideToLeftSide", 1}, {"slideToRightSide", 2},
        {"bringToTop", 3}, {"bringToDown", 4});
