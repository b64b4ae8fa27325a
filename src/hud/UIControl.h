// The in-game controls built from 3D buttons (flat objects with colliders hit by rays from the
// interface camera): pressed and released looks, pause, resume, play again, main menu, share,
// nitrous, brake and camera, their keyboard equivalents, the speedometer needle and the "+ 10"
// close-call award.
#pragma once

#include "core/Cues.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ls {
class Camera;
class Renderer;
class TextMesh;
class Texture;
}  // namespace ls

class UIControl : public ls::Behaviour, public HudCues {
    LS_COMPONENT(UIControl)
public:
    ls::Ref<ls::Camera> UICamera;
    ls::Ref<ls::Object> pauseMenu;
    ls::Ref<ls::Object> pauseButton;
    ls::Ref<ls::Object> coinIngameCointainer;
    ls::Ref<ls::Object> distanceInGameContainer;
    ls::Ref<ls::Object> NitrousUiParent;
    ls::Ref<ls::Object> GameEndMenu;
    ls::Ref<ls::Object> Loading;
    ls::Ref<ls::Object> TutorialParent;
    // Looks of a button: entry 0 released, entry 1 pressed.
    std::vector<std::shared_ptr<ls::Texture>> buttonTex;
    std::vector<std::shared_ptr<ls::Texture>> pauseButtonTex;
    std::vector<std::shared_ptr<ls::Texture>> brakeButtonTex;
    std::vector<std::shared_ptr<ls::Texture>> nitrousButton;
    std::vector<std::shared_ptr<ls::Texture>> CameraChangeAngleText;
    std::vector<ls::Ref<ls::Renderer>> buttonRenders;  // menu buttons 0..4
    ls::Ref<ls::Renderer> pauseButtonRenderer;
    ls::Ref<ls::Renderer> brakeRenderer;
    ls::Ref<ls::Renderer> nitrousButtonRenderer;
    ls::Ref<ls::Renderer> CameraChangeAngleRenderer;
    ls::Ref<ls::TextMesh> coinMessageText;
    ls::Ref<ls::Object> messageParent;
    ls::Ref<ls::Object> NitrousParticle;
    ls::Ref<ls::Transform> speedoMeterNeedle;
    std::vector<float> needleRotations;  // degrees: 0 riding, 1 braking, 2 nitrous
    int neddleIndex = 0;
    ls::RaycastHit hit;
    // How long the award message stays up, seconds; it must go away so later close calls count.
    float messageShowTime = 1;

    static ls::Ref<UIControl> Static;
    static bool isBrakesOn;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    void downState(ls::vec3 a);
    void upState(ls::vec3 a);
    void showCoinAwardMessage() override;
    void setNeedle(int range) override { neddleIndex = range; }
    void showNitrousParticle(bool on) override;
    void hideCoinAwardMessage();
    void onGameEnd(ls::Object* sender, const ls::EventArgs& args);
    void LoadingBg();
    /// Shows or hides everything used while riding: the pause button, the coin and distance
    /// displays and the ride controls (hiding also takes the nitrous tint away). Once the ride
    /// has ended nothing is shown again.
    void showRideControls(bool on);
    /// The ride is over (crash, time-out, level complete): the ride's controls go for good.
    void endRide();
    bool rideEnded = false;

private:
    bool rideOver() const;
    void updateNeedle();
    bool castAt(ls::vec3 a);
    void setLook(const ls::Ref<ls::Renderer>& r, const std::vector<std::shared_ptr<ls::Texture>>& looks, int index);
    void nitrousOn();
    void nitrousOff();
    void rememberMenuLooks();
    void releaseMenuLook(size_t k);
    void releaseMenuLooks();
    // Each menu button's own released look, as the scene gave it; the pressed look is shared.
    std::vector<std::shared_ptr<ls::Texture>> menuReleasedLooks_;
    std::int64_t awardedOnFrame_ = -1;  // the frame of the last close-call award
};
