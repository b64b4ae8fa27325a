// The screens around a run, on the scene object "Scripts": the intro panel with the goal, pause and
// resume, the countdown with its clock and fuel gauge, the complete and fail panels, the rate
// prompt, the end-of-run buttons and the brake and nitrous buttons of the heads-up display.
#pragma once

#include "core/Cues.h"
#include "core/RunState.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

namespace ls {
struct FocusChange;
class Text;
class Image;
class Collider;
}  // namespace ls

class GameDesign : public ls::Behaviour, public LevelFlowFlags, public LevelFlowCues {
    LS_COMPONENT(GameDesign)
public:
    ls::Ref<ls::Object> pausePanel;
    ls::Ref<ls::Object> hudPanel;
    ls::Ref<ls::Object> DistancePanel;
    ls::Ref<ls::Object> nitrousobject;
    ls::Ref<ls::Object> clock_user_can_see;
    ls::Ref<ls::Object> HealthBox;
    ls::Ref<ls::Image> Health_remaing;
    ls::Ref<ls::Text> _clock;
    ls::Ref<ls::Object> Startmessagepanel;
    ls::Ref<ls::Text> TargetDetail;
    ls::Ref<ls::Object> CompletePanel;
    ls::Ref<ls::Object> FailPanel;
    ls::Ref<ls::Object> Score;
    ls::Ref<ls::Object> RatePopUp;
    std::vector<ls::Ref<ls::Object>> bike;          // by RunSettings Quads
    std::vector<ls::Ref<ls::Object>> QuadBackBox;   // by RunSettings Quads
    /// When set (the garage's scenes), the bike shown is this list's entry at the garage's chosen
    /// bike, and `bike` and `QuadBackBox` are left hidden.
    std::vector<ls::Ref<ls::Object>> garageBikes;
    ls::Ref<ls::Collider> objt;                     // the time-out obstacle
    float watch = 60;  // seconds left on the countdown
    float hel = 60;    // the countdown's full length, seconds

    // The statics isBrakesOn, timeend and isLevelcomplete are LevelFlowFlags' (core/RunState.h),
    // registered here.
    /// The results screen's "watch replay": whoever keeps the recordings shows the run just ended.
    static ls::Event<> watchReplay;

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

    void StartPanel();
    void PauseGame();
    void resumeGame();
    void Tell_time();
    void MissionComplete() override;
    void MissionFail() override;
    void addTime(float seconds) override { watch += seconds; }
    void ClosePopUpMenu();
    void RateUs();
    void Buttons(std::string BtnName);
    void brakePress();
    void brakeRelease();
    void NOSPress();
    void NOSRelease();

private:
    void onFocusChanged(ls::FocusChange& change);
    void stopRider();
    void hideCountdown();
    void requestInterstitial();
};
