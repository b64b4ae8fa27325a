/*
 * Turns the pointer and the keys into ride controls and menu actions. update polls the input;
 * downState and upState cast a ray through UICamera, and the name of the object hit picks the
 * button. A press changes looks and starts the boost or the brake, while menu actions wait for the
 * release. The results reach the rest of the game through statics such as isBrakesOn and
 * GamePlayController's counters. When playerBIKEControl::gameEnded is raised, onGameEnd settles a
 * same-frame award and calls endRide, after which the ride controls can no longer be shown.
 */
#include "hud/UIControl.h"

#include "core/RunState.h"
#include "core/RunSettings.h"
#include "garage/BIKESelection.h"
#include "menu/PanelSwitch.h"
#include "menu/SettingsScreen.h"
#include "sound/SoundController.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/SceneManager.h"
#include "rider/BIKECamera.h"
#include "rider/NitrousIndicator.h"
#include "rider/playerBIKEControl.h"
#include "run/GamePlayController.h"

#include <map>
#include <string>

// Set in onEnable, so it refers to the instance enabled last; callers test get() because there may
// be none.
ls::Ref<UIControl> UIControl::Static;
// Written by both the keys in update and the on-screen brake button, so the last writer decides.
bool UIControl::isBrakesOn = false;

LS_REGISTER_COMPONENT(UIControl, ls::Behaviour)

namespace {
// The flag exists only for its initialiser, which hands HudCues a way to find the current control.
// The lambda reads Static when it is called, so it can be registered before an instance exists and
// follows a later one. The comma operator makes the value true whatever provide returns.
[[maybe_unused]] const bool gHudCues = (HudCues::provide([]() -> HudCues* { return UIControl::Static.get(); }), true);
}

// The strings "LoadingBg" and "hideCoinAwardMessage" are also passed to invoke further down, so
// changing one here means changing it there.
void UIControl::reflect(ls::TypeBuilder<UIControl>& t) {
    t.field("UICamera", &UIControl::UICamera)
        .field("pauseMenu", &UIControl::pauseMenu)
        .field("pauseButton", &UIControl::pauseButton)
        .field("coinIngameCointainer", &UIControl::coinIngameCointainer)
        .field("distanceInGameContainer", &UIControl::distanceInGameContainer)
        .field("NitrousUiParent", &UIControl::NitrousUiParent)
        .field("GameEndMenu", &UIControl::GameEndMenu)
        .field("Loading", &UIControl::Loading)
        .field("TutorialParent", &UIControl::TutorialParent)
        .field("buttonTex", &UIControl::buttonTex)
        .field("pauseButtonTex", &UIControl::pauseButtonTex)
        .field("brakeButtonTex", &UIControl::brakeButtonTex)
        .field("nitrousButton", &UIControl::nitrousButton)
        .field("CameraChangeAngleText", &UIControl::CameraChangeAngleText)
        .field("buttonRenders", &UIControl::buttonRenders)
        .field("pauseButtonRenderer", &UIControl::pauseButtonRenderer)
        .field("brakeRenderer", &UIControl::brakeRenderer)
        .field("nitrousButtonRenderer", &UIControl::nitrousButtonRenderer)
        .field("CameraChangeAngleRenderer", &UIControl::CameraChangeAngleRenderer)
        .field("coinMessageText", &UIControl::coinMessageText)
        .field("messageParent", &UIControl::messageParent)
        .field("NitrousParticle", &UIControl::NitrousParticle)
        .field("speedoMeterNeedle", &UIControl::speedoMeterNeedle)
        .field("needleRotations", &UIControl::needleRotations)
        .field("neddleIndex", &UIControl::neddleIndex)
        .field("messageShowTime", &UIControl::messageShowTime)
        .field("rideEnded", &UIControl::rideEnded)
        .staticField("Static", &UIControl::Static)
        .staticField("isBrakesOn", &UIControl::isBrakesOn)
        .op("downState", &UIControl::downState)
        .op("upState", &UIControl::upState)
        .op("showCoinAwardMessage", &UIControl::showCoinAwardMessage)
        .op("hideCoinAwardMessage", &UIControl::hideCoinAwardMessage)
        .op("LoadingBg", &UIControl::LoadingBg)
        .op("showRideControls", &UIControl::showRideControls)
        .op("endRide", &UIControl::endRide);
}

namespace {

// A new button needs an entry here, its scene object's exact name in buttonNames, and a case in
// the switches of downState and upState.
enum class Btn { PlayAgain, mainmenu, fShare, resume, pauseIngame, NitrousButton, BrakeButton, CameraChangeAngleBtn, settings };

// Built on first use and kept for the process.
const std::map<std::string, Btn>& buttonNames() {
    static const std::map<std::string, Btn> names{
        {"PlayAgain", Btn::PlayAgain},     {"mainmenu", Btn::mainmenu},           {"fShare", Btn::fShare},
        {"resume", Btn::resume},           {"pauseIngame", Btn::pauseIngame},     {"NitrousButton", Btn::NitrousButton},
        {"BrakeButton", Btn::BrakeButton}, {"CameraChangeAngleBtn", Btn::CameraChangeAngleBtn},
        {"settings", Btn::settings},
    };
    return names;
}

// Positions in each list of looks: the released texture comes first, the pressed one second.
constexpr int kReleased = 0;
constexpr int kPressed = 1;
constexpr float kRayLength = 500;  // units

void setActive(const ls::Ref<ls::Object>& o, bool on) {
    if (auto* p = o.get()) p->setActive(on);
}

void playClick() {
    if (auto* s = SoundController::Static.get()) s->swithAudioSources(s->clickSound);
}

}  // namespace

void UIControl::onEnable() {
    Static = this;
    playerBIKEControl::gameEnded.add(this, [this](ls::Object* s, const ls::EventArgs& a) { onGameEnd(s, a); });
    // TiltTuto sits under this object and hides itself as it is enabled, which calls OnGameStart,
    // so the run can begin from this line. The gameEnded handler is therefore added first.
    setActive(TutorialParent, true);
}

// The handler captures this, so it must leave the event with the component.
void UIControl::onDisable() { playerBIKEControl::gameEnded.removeOwner(this); }

void UIControl::update() {
    auto& in = world().input();
    const ls::vec3 pointer(in.mousePosition(), 0);
    // The settings screen, over the pause menu, and every dialog (the rate popup, the endless
    // goal) take the pointer while they are open (asked only when the pointer went down or up).
    const bool pointerDown = in.getMouseButtonDown(0), pointerUp = in.getMouseButtonUp(0);
    const bool settingsOpen =
        (pointerDown || pointerUp) && (SettingsScreenState::isOpen(world()) || PanelSwitch::modalOpen(world()));
    // Press is handled before release, so a click that falls within one frame still runs both
    // halves in order and ends with the released looks.
    if (pointerDown && !settingsOpen) downState(pointer);
    if (in.getMouseButtonUp(0) && !settingsOpen) upState(pointer);

    // Once the ride is over its keys do nothing more.
    if (rideOver()) {
        // The pointer was handled above, so the menu buttons still work after this early return,
        // and the needle keeps moving.
        updateNeedle();
        return;
    }
    // Release is tested before press: if one boost key is let go in the frame the other goes down,
    // the boost ends up on, provided the count allows it.
    if (in.getKeyUp("UpArrow") || in.getKeyUp("RightControl")) {
        nitrousOff();
        setLook(nitrousButtonRenderer, nitrousButton, kReleased);
    }
    if ((in.getKeyDown("UpArrow") || in.getKeyDown("RightControl")) && NitrousIndicator::NitrousCount > 1) {
        nitrousOn();
        setLook(nitrousButtonRenderer, nitrousButton, kPressed);
    }
    if (in.getKeyDown("DownArrow") || in.getKeyDown("Space")) {
        isBrakesOn = true;
        setLook(brakeRenderer, brakeButtonTex, kPressed);
    }
    // Here the release is tested last, so a frame with both a press and a release leaves the brake
    // off.
    if (in.getKeyUp("DownArrow") || in.getKeyUp("Space")) {
        isBrakesOn = false;
        setLook(brakeRenderer, brakeButtonTex, kReleased);
    }

    updateNeedle();
}

// rideEnded belongs to this instance and is set by endRide, while isGameEnded is static. Both are
// needed: GameDesign can end the ride through endRide alone, and the PlayAgain release clears the
// static while the old scene is still loaded.
bool UIControl::rideOver() const { return rideEnded || GamePlayController::isGameEnded; }

void UIControl::updateNeedle() {
    // The needle lags behind the state and trembles by a few degrees.
    if (auto* needle = speedoMeterNeedle.get()) {
        const int r = world().random().range(-3, 2);
        // An index outside the list leaves the needle where it is.
        if (neddleIndex >= 0 && size_t(neddleIndex) < needleRotations.size()) {
            // A list entry of 40 with bike index 2 and a tremble of -3 aims at 39 degrees.
            const float angle = needleRotations[size_t(neddleIndex)] + float(BIKESelection::BIKEIndex) + float(r);
            const ls::quat goal = ls::angleAxis(angle, ls::vec3(0, 0, 1));
            // Each call covers a hundredth of the turn that is left: with 40 degrees to go, 0.4
            // degrees. The step is not scaled by deltaTime, so its pace follows the frame rate.
            needle->setRotation(ls::slerp(needle->rotation(), goal, 0.01f));
        }
    }
}

// Leaves its result in the member hit, which downState and upState read next. Without a camera or
// a ray hit it returns false and hit keeps its earlier value, so read hit only after true.
bool UIControl::castAt(ls::vec3 a) {
    auto* cam = UICamera.get();
    if (!cam) return false;
    auto found = world().physics().raycast(cam->screenPointToRay(a), kRayLength);
    if (!found) return false;
    hit = *found;
    return hit.object != nullptr;
}

void UIControl::setLook(const ls::Ref<ls::Renderer>& r, const std::vector<std::shared_ptr<ls::Texture>>& looks, int index) {
    auto* renderer = r.get();
    // The cast turns a negative index into a huge one, so this single test rejects both ends; the
    // current texture then stays.
    if (!renderer || size_t(index) >= looks.size()) return;
    renderer->material().mainTexture = looks[size_t(index)];
}

// Does not look at NitrousCount itself; both callers test it first.
void UIControl::nitrousOn() {
    if (auto* n = NitrousIndicator::Static.get()) n->isNitrousOn = true;
}

void UIControl::nitrousOff() {
    if (auto* n = NitrousIndicator::Static.get()) n->isNitrousOn = false;
    // Reset even when there is no indicator, so the doubled speed cannot outlast the boost.
    playerBIKEControl::isDoubleSpeed = 1;
}

void UIControl::rememberMenuLooks() {
    // Equal sizes mean the looks are already recorded. This must run before the first pressed look
    // is set, which is why downState and upState both begin with it; otherwise a pressed texture
    // would be kept as the released one.
    if (menuReleasedLooks_.size() == buttonRenders.size()) return;
    menuReleasedLooks_.clear();
    // An empty reference still adds a null entry, which keeps the positions in step with
    // buttonRenders.
    for (auto& r : buttonRenders) menuReleasedLooks_.push_back(r ? r->material().mainTexture : nullptr);
}

void UIControl::downState(ls::vec3 a) {
    rememberMenuLooks();
    if (!castAt(a)) return;
    // Sounds for whatever object the ray hits, before its name is looked up.
    playClick();
    auto it = buttonNames().find(hit.object->name());
    if (it == buttonNames().end()) return;
    // The numbers passed below are positions in buttonRenders, so the order of the scene's list
    // matters: 0 is PlayAgain, 1 and 4 mainmenu, 2 fShare and 3 resume. A list too short for a
    // position is skipped.
    auto menuLook = [this](size_t k) {
        if (k < buttonRenders.size()) setLook(buttonRenders[k], buttonTex, kPressed);
    };
    switch (it->second) {
        case Btn::PlayAgain:
            playClick();
            menuLook(0);
            break;
        case Btn::mainmenu:
            menuLook(1);
            menuLook(4);
            break;
        case Btn::fShare: menuLook(2); break;
        case Btn::resume: menuLook(3); break;
        case Btn::pauseIngame: setLook(pauseButtonRenderer, pauseButtonTex, kPressed); break;
        case Btn::NitrousButton:
            // The same threshold as for the keys: at a count of 1 or less the press starts nothing
            // and the button keeps its released look.
            if (NitrousIndicator::NitrousCount > 1) {
                nitrousOn();
                setLook(nitrousButtonRenderer, nitrousButton, kPressed);
            }
            break;
        case Btn::BrakeButton:
            isBrakesOn = true;
            setLook(brakeRenderer, brakeButtonTex, kPressed);
            break;
        case Btn::CameraChangeAngleBtn: setLook(CameraChangeAngleRenderer, CameraChangeAngleText, kPressed); break;
        case Btn::settings: playClick(); break;
    }
}

// Resets the looks and the brake before casting the ray, so they are released even when the
// pointer has slid off the button or ends over nothing.
void UIControl::upState(ls::vec3 a) {
    rememberMenuLooks();
    setLook(pauseButtonRenderer, pauseButtonTex, kReleased);
    setLook(nitrousButtonRenderer, nitrousButton, kReleased);
    setLook(brakeRenderer, brakeButtonTex, kReleased);
    setLook(CameraChangeAngleRenderer, CameraChangeAngleText, kReleased);
    if (buttonRenders.size() > 2) releaseMenuLook(2);
    isBrakesOn = false;

    // The button under the release point acts, whichever one was pressed.
    if (castAt(a)) {
        auto it = buttonNames().find(hit.object->name());
        if (it != buttonNames().end()) {
            switch (it->second) {
                case Btn::PlayAgain:
                    // A static outlives the scene, so it is cleared here; otherwise the reloaded
                    // run would begin as already ended.
                    GamePlayController::isGameEnded = false;
                    setActive(GameEndMenu, false);
                    setActive(Loading, true);
                    invoke("LoadingBg", 0.5f);
                    break;
                case Btn::mainmenu: world().scenes().loadScene("mainMenu"); break;
                case Btn::fShare: {
                    const std::string url = world().config().get("shareUrl");
                    if (!url.empty()) world().host().openUrl(url);  // the host tells the player if it cannot
                    break;
                }
                case Btn::resume:
                    world().time().timeScale = 1;
                    setActive(pauseMenu, false);
                    showRideControls(true);
                    break;
                case Btn::pauseIngame:
                    // The ride can end between the press and this release; without the test, a
                    // late release would stop time and open the pause menu over the results.
                    if (rideOver()) break;
                    world().time().timeScale = 0;
                    setActive(pauseMenu, true);
                    showRideControls(false);
                    break;
                case Btn::NitrousButton: nitrousOff(); break;
                // Nothing is left to do, since isBrakesOn was cleared before the cast.
                case Btn::BrakeButton: break;
                case Btn::CameraChangeAngleBtn:
                    if (auto* cam = BIKECamera::Static.get()) cam->ChangeCamera();
                    break;
                case Btn::settings:
                    if (ls::Object* panel = world().findPath("Canvas/SettingsPanel"))
                        if (auto* screen = panel->getComponent<SettingsScreen>()) screen->show();
                    break;
            }
        }
    }
    // Releases the whole list, not just the button under the pointer, because the press may have
    // lit another one.
    releaseMenuLooks();
}

// k must be below buttonRenders.size(), as the list is indexed unchecked; upState tests the size
// first and releaseMenuLooks stays within its loop.
void UIControl::releaseMenuLook(size_t k) {
    // A button keeps its own colour when released; without one recorded, the shared released look.
    if (k < menuReleasedLooks_.size() && menuReleasedLooks_[k]) {
        if (auto* r = buttonRenders[k].get()) r->material().mainTexture = menuReleasedLooks_[k];
    } else {
        setLook(buttonRenders[k], buttonTex, kReleased);
    }
}

void UIControl::releaseMenuLooks() {
    for (size_t k = 0; k < buttonRenders.size(); ++k) releaseMenuLook(k);
}

// Called through invoke half a second after PlayAgain is released, which lets the Loading object
// show before the reload.
void UIControl::LoadingBg() {
    world().scenes().loadScene(world().scenes().currentName());
    setActive(Loading, false);
}

void UIControl::showNitrousParticle(bool on) {
    if (NitrousParticle) NitrousParticle->setActive(on);
}

void UIControl::showCoinAwardMessage() {
    // While the message is up a further close call is not counted.
    if (auto* m = messageParent.get(); m && m->activeSelf()) return;
    // A pass that ends in a crash earns nothing.
    if (GamePlayController::isGameEnded) return;
    // Remembered so that onGameEnd can recognise an award given in the frame of the crash.
    awardedOnFrame_ = world().time().frameCount;
    if (auto* t = coinMessageText.get()) t->text = "+ 10";
    if (RunSettings::endless) GamePlayController::CloseCalls += 1;
    // The award goes into the run's counter and the stored "coins" alike. The figure 10 also
    // stands in the message text and in both subtractions of onGameEnd, so a different award must
    // change in all of them.
    GamePlayController::collectedCoinsCounts += 10;
    auto& store = world().store();
    store.AddInt("coins", 10);
    setActive(messageParent, true);
    // As an award is refused while the message is up, messageShowTime also spaces awards apart,
    // unless the message is hidden sooner.
    invoke("hideCoinAwardMessage", messageShowTime);
}

void UIControl::hideCoinAwardMessage() { setActive(messageParent, false); }

void UIControl::onGameEnd(ls::Object*, const ls::EventArgs&) {
    // The pass out of a close-call zone and the crash it led into can fall in one frame, the pass
    // told first: that award is taken back, so a crash never pays a close call.
    if (awardedOnFrame_ == world().time().frameCount) {
        // An award on frame 500 is taken back by a crash on frame 500 but kept if the crash comes
        // on 501. Clearing the mark stops a second gameEnded in the same frame from subtracting
        // twice.
        awardedOnFrame_ = -1;
        // Mirrors showCoinAwardMessage, which counts a close call in endless runs only; the two
        // conditions must stay alike.
        if (RunSettings::endless) GamePlayController::CloseCalls -= 1;
        GamePlayController::collectedCoinsCounts -= 10;
        auto& store = world().store();
        store.SetInt("coins", store.GetInt("coins", 0) - 10);
        hideCoinAwardMessage();
    }
    endRide();
}

// Reached from onGameEnd and from GameDesign's MissionComplete and MissionFail, so it may run more
// than once for a ride; its steps set fixed states and add up nothing.
void UIControl::endRide() {
    rideEnded = true;
    // The missile control goes with the ride, even where a helicopter would offer a shot still:
    // hidden at its root, so a window opening later shows nothing over the results.
    if (ls::Object* button = missileButton(world()))
        if (ls::Object* control = button->parent()) control->setActive(false);
    setActive(pauseMenu, false);
    showRideControls(false);
    // A control that goes away lets go: the boost ends with the ride, roar and all.
    nitrousOff();
    if (auto* s = SoundController::Static.get(); s && s->boostAudioControl) s->boostAudioControl->setEnabled(false);
}

void UIControl::showRideControls(bool on) {
    // Only showing is refused: a resume after the ride's end cannot bring the controls back, while
    // hiding still works.
    if (on && rideOver()) return;
    setActive(pauseButton, on);
    setActive(coinIngameCointainer, on);
    setActive(distanceInGameContainer, on);
    setActive(NitrousUiParent, on);
    if (!on) {
        // These two are hidden with the controls but not shown again with them; they return
        // through showNitrousParticle and showCoinAwardMessage.
        setActive(NitrousParticle, false);
        setActive(messageParent, false);  // the "+ 10" belongs to the ride, not to a menu over it
    }
}
