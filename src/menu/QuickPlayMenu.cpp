#include "menu/QuickPlayMenu.h"

#include "core/RunSettings.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/scene/SceneManager.h"

LS_REGISTER_COMPONENT(QuickPlayMenu, ls::Behaviour)

void QuickPlayMenu::reflect(ls::TypeBuilder<QuickPlayMenu>& t) {
    t.field("loadIndex", &QuickPlayMenu::loadIndex)
        .field("writeRunSettings", &QuickPlayMenu::writeRunSettings)
        .field("autoStartSeconds", &QuickPlayMenu::autoStartSeconds)
        .field("defaultsOnly", &QuickPlayMenu::defaultsOnly);
    t.op("Ride", &QuickPlayMenu::Ride);
}

namespace {
void chooseQuickRun(int environment, int mode) {
    RunSettings::chooseEnvironment(environment);
    RunSettings::chooseMode(mode);
    RunSettings::CurrentLevel = 1;
    RunSettings::Quads = 0;
}
}  // namespace

void QuickPlayMenu::awake() {
    if (!defaultsOnly) return;
    // Runs while the gameplay scene is being built, before the run reads its settings.
    const bool chosen = RunSettings::CurrentLevel > 0 || RunSettings::mode() >= 0;
    if (chosen) return;
    // A gameplay scene started on its own runs in the environment and mode its build index names.
    const auto choice = gameplaySceneChoice(world().scenes().currentIndex());
    chooseQuickRun(choice ? choice->environment : 0, choice ? choice->mode : kTimedMode);
}

void QuickPlayMenu::start() {
    if (defaultsOnly) return;
    // Coming back from a run: the run leaves the listener paused, and may leave time stopped or the
    // physics step shortened by a pause.
    world().time().timeScale = 1;
    world().time().fixedDeltaTime = 0.02f;
    world().audio().setPaused(false);
}

void QuickPlayMenu::update() {
    if (defaultsOnly || leaving_ || autoStartSeconds <= 0) return;
    shownFor_ += world().time().unscaledDeltaTime;
    if (shownFor_ >= autoStartSeconds) Ride();
}

void QuickPlayMenu::Ride() {
    if (defaultsOnly || leaving_) return;
    leaving_ = true;
    if (writeRunSettings) {
        chooseQuickRun(0, kTimedMode);
        world().store().SetInt("distance", 0);
    }
    world().scenes().loadScene(loadIndex);
}
