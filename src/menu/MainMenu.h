// The panel main menu: the chain of screens from the main panel through the vehicle browser, the
// environment, the mode and the level list to a run. The run settings it writes are core's
// RunSettings; they are registered here under the menu's name ("MainMenu::Environment", …), where
// scenario scripts find them.
#pragma once

#include "core/RunSettings.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

namespace ls {
class AudioSource;
class World;
class Button;
class Text;
}  // namespace ls

class MainMenu : public ls::Behaviour, public RunSettings {
    LS_COMPONENT(MainMenu)
public:
    // The screens and widgets of the menu scene.
    ls::Ref<ls::Object> mainMenuPanel;
    ls::Ref<ls::Object> QuitPanel;
    ls::Ref<ls::Object> settingsPanel;   // may be unset
    ls::Ref<ls::Object> LoadingPanel;
    ls::Ref<ls::Object> Quad_panel;
    ls::Ref<ls::Object> Enviro_panel;
    ls::Ref<ls::Object> mode_selection;
    ls::Ref<ls::Object> LevelSelectionpanel;
    ls::Ref<ls::Object> LevelInnerPenal;  // child k: the button of level k + 1
    ls::Ref<ls::Object> rewardpenal;
    ls::Ref<ls::Object> videopenal;
    ls::Ref<ls::Object> MenuCamera;
    ls::Ref<ls::Object> QuadCamera;
    ls::Ref<ls::Object> QuadCenter;       // may be unset
    std::vector<ls::Ref<ls::Object>> bike;  // showcase of vehicle models 0, 1, 2
    ls::Ref<ls::Object> rot;              // the turntable; unset: the first object tagged "quad"
    ls::Ref<ls::Button> Quad_left;
    ls::Ref<ls::Button> Quad_right;
    ls::Ref<ls::Button> Buy;
    ls::Ref<ls::Button> Select;
    ls::Ref<ls::Text> amount;
    ls::Ref<ls::Text> coins;
    ls::Ref<ls::Object> BlackRibben;
    ls::Ref<ls::Button> Enviro_left;
    ls::Ref<ls::Button> Enviro_right;
    ls::Ref<ls::Object> Musicon;
    ls::Ref<ls::Object> Musicoff;         // carries the animation that plays while sound is off
    ls::Ref<ls::AudioSource> ButtonClick;

    int mod = 0;          // chosen mode: 0 timed, 1 fuel, 2 endless
    bool isStart = false;

    void start() override;
    void update() override;

    void Buttons(std::string buttonName);
    void mode_button(int i);
    void en(int i);
    void LevelsSelection(int LevelNum);
    void LoadLevel();
    void StartPanel();
    void Buy_button();
    void AddCoinBtn();
    void onComplete();
    void onCancel();
    void notAvailable();
    void download();

    /// Silences everything, or lets it sound again, as the player's sound switch `isMusic` says.
    /// Pauses (the browser's, a ride's) come and go on top of it.
    static void applySoundSwitch(ls::World& world);

private:
    void askForInterstitial();
    void showCoins();
    /// The loading screen shows the run about to load, its bar filling over `seconds`.
    void showRunLoading(float seconds);
    void showBike(int index, bool on);
    void setLevelButtonsSelectable(int from, int to, bool on);
    void setMusicAnimation(bool on);
    void back();
    void startDailyRun();
};
