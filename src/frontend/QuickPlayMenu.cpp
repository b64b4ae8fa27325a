#include "frontend/QuickPlayMenu.h"

#include "frontend/MainMenu.h"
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
void chooseQuickRun(int mode) {
    MainMenu::Environment = 0;
    MainMenu::timed = mode == 0;
    MainMenu::fuel = mode == 1;
    MainMenu::endless = mode == 2;
    MainMenu::CurrentLevel = 1;
    MainMenu::Quads = 0;
    MainMenu::Prefernces = std::string("highway") + (mode == 0 ? "t" : mode == 1 ? "f" : "e");
}
}  // namespace

void QuickPlayMenu::awake() {
    if (!defaultsOnly) return;
    // Runs while the gameplay scene is being built, before the run reads its settings.
    const bool chosen = MainMenu::CurrentLevel > 0 || MainMenu::timed || MainMenu::fuel || MainMenu::endless;
    if (chosen) return;
    const int index = world().scenes().currentIndex();
    chooseQuickRun(index >= 2 && index <= 13 ? (index - 2) % 3 : 0);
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
        chooseQuickRun(0);
        world().store().SetInt("distance", 0);
    }
    world().scenes().loadScene(loadIndex);
}
