/*
 * Counts its showings in the store and hides itself as it is enabled, and that hiding runs
 * onDisable, which tells the controller to start.
 */
#include "hud/TiltTuto.h"

#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "run/GamePlayController.h"

LS_REGISTER_COMPONENT(TiltTuto, ls::Behaviour)

void TiltTuto::reflect(ls::TypeBuilder<TiltTuto>& t) {
    t.field("description", &TiltTuto::description)
        .field("originalScale", &TiltTuto::originalScale)
        .field("controller", &TiltTuto::controller);
}

void TiltTuto::onEnable() {
    // Going away at once is what starts the run (onDisable below); the counting still follows.
    object().setActive(false);
    auto& store = world().store();
    const int shown = store.GetInt("tiltPlayTimes", 0);
    // Stored counts of 0, 1 and 2 become 1, 2 and 3; from 3 on the count stays and the object is
    // destroyed instead.
    if (shown < 3)
        store.SetInt("tiltPlayTimes", shown + 1);
    else
        world().destroy(object());
    if (auto* d = description.get()) {
        originalScale = d->transform().localScale();
        d->transform().setLocalScale(ls::vec3(0));
    }
}

void TiltTuto::onDisable() {
    if (auto* c = controller.get()) c->OnGameStart();
}
