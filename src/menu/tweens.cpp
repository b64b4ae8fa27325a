/*
 * Each activation records the resting position, shifts the element off it by a table entry and
 * tweens it back, so for the shifted kinds the slide ends where the element stood. Completion
 * arrives by operation name and may schedule a delayed hide. Both ways out restore startPos,
 * because the next activation reads it afresh.
 */
#include "menu/tweens.h"

#include "sound/SoundController.h"
#include "platform/Tween.h"
#include "platform/World.h"

LS_REGISTER_COMPONENT(tweens, ls::Behaviour)

void tweens::reflect(ls::TypeBuilder<tweens>& t) {
    t.field("buttonTween", &tweens::buttonTween)
        .field("startPos", &tweens::startPos)
        .field("canDisableOnComplete", &tweens::canDisableOnComplete);
    t.op("tweenComplete", &tweens::tweenComplete).op("lateDisable", &tweens::lateDisable);
}

namespace {
struct Entry {
    ls::vec3 shift;  // along the element's own axes, scene units
    float seconds;
};
// Indexed by the Tweenbuttons value, so the rows must keep that enum's order.
const Entry kEntries[5] = {
    {{0, 0, 0}, 1.0f},     // inGameEndScroller: from where it stands to the local origin
    {{-20, 0, 0}, 1.0f},   // slideToLeftSide
    {{20, 0, 0}, 0.25f},   // slideToRightSide
    {{0, 40, 0}, 1.0f},    // bringToTop
    {{0, -40, 0}, 1.0f},   // bringToDown
};
}  // namespace

void tweens::onEnable() {
    ls::Transform& tr = transform();
    startPos = tr.localPosition();
    const int kind = int(buttonTween);
    if (kind >= 0 && kind < 5) {
        // Unrotated and unscaled, slideToLeftSide at local x 100 starts from 80 and returns to
        // 100.
        if (kind > 0) tr.translate(kEntries[kind].shift, ls::Space::Self);
        ls::tween::moveTo(object())
            .position(kind == 0 ? ls::vec3(0) : startPos)
            .time(kEntries[kind].seconds)
            .isLocal(true)
            .ease(ls::Ease::EaseInOutBack)
            .onComplete("tweenComplete")
            .start();
    }
    if (SoundController* s = SoundController::Static.get()) s->PlaySlider();
}

void tweens::onDisable() {
    if (object().destroyed()) return;
    // An entry cut short must not carry on moving the hidden element.
    world().tweens().stop(object());
    // Without this, the next onEnable would take a half-finished slide for the resting place.
    transform().setLocalPosition(startPos);
}

void tweens::tweenComplete() {
    if (canDisableOnComplete) invoke("lateDisable", 0.35f);
}

void tweens::lateDisable() {
    transform().setLocalPosition(startPos);
    object().setActive(false);
}
