/*
 * Leads the player from the main panel through the choice of bike, environment, mode and level to
 * the matching gameplay scene. Scene buttons reach the methods by their registered names, many of
 * them through Buttons, and a step usually hides one panel and shows the next, while back goes the
 * other way. The choices gather in static fields and in mod, from which LoadLevel works out the
 * scene to load. Coins and bought models live in the settings store, and update reads them to
 * choose between the buy and select buttons.
 */
#include "menu/MainMenu.h"
#include "core/DailyChallenge.h"
#include "core/RunState.h"
#include "menu/LoadingScreen.h"
#include "menu/SettingsScreen.h"

#include "host/ADManager.h"
#include "i18n/Texts.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/render/Animation.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

LS_REGISTER_COMPONENT(MainMenu, ls::Behaviour)

void MainMenu::reflect(ls::TypeBuilder<MainMenu>& t) {
    // These are static, so the choices outlive the menu object and are still there when the scene
    // is loaded again.
    t.staticField("Environment", &MainMenu::Environment)
        .staticField("endless", &MainMenu::endless)
        .staticField("timed", &MainMenu::timed)
        .staticField("fuel", &MainMenu::fuel)
        .staticField("CurrentLevel", &MainMenu::CurrentLevel)
        .staticField("Prefernces", &MainMenu::Prefernces)
        .staticField("Quads", &MainMenu::Quads)
        .staticField("isMusic", &MainMenu::isMusic);
    t.field("mainMenuPanel", &MainMenu::mainMenuPanel)
        .field("settingsPanel", &MainMenu::settingsPanel)
        .field("QuitPanel", &MainMenu::QuitPanel)
        .field("LoadingPanel", &MainMenu::LoadingPanel)
        .field("Quad_panel", &MainMenu::Quad_panel)
        .field("Enviro_panel", &MainMenu::Enviro_panel)
        .field("mode_selection", &MainMenu::mode_selection)
        .field("LevelSelectionpanel", &MainMenu::LevelSelectionpanel)
        .field("LevelInnerPenal", &MainMenu::LevelInnerPenal)
        .field("rewardpenal", &MainMenu::rewardpenal)
        .field("videopenal", &MainMenu::videopenal)
        .field("MenuCamera", &MainMenu::MenuCamera)
        .field("QuadCamera", &MainMenu::QuadCamera)
        .field("QuadCenter", &MainMenu::QuadCenter)
        .field("bike", &MainMenu::bike)
        .field("rot", &MainMenu::rot)
        .field("Quad_left", &MainMenu::Quad_left)
        .field("Quad_right", &MainMenu::Quad_right)
        .field("Buy", &MainMenu::Buy)
        .field("Select", &MainMenu::Select)
        .field("amount", &MainMenu::amount)
        .field("coins", &MainMenu::coins)
        .field("BlackRibben", &MainMenu::BlackRibben)
        .field("Enviro_left", &MainMenu::Enviro_left)
        .field("Enviro_right", &MainMenu::Enviro_right)
        .field("Musicon", &MainMenu::Musicon)
        .field("Musicoff", &MainMenu::Musicoff)
        .field("ButtonClick", &MainMenu::ButtonClick)
        .field("mod", &MainMenu::mod)
        .field("isStart", &MainMenu::isStart);
    // Calls arrive by these names as text: start invokes "StartPanel" and LevelsSelection invokes
    // "LoadLevel". A name changed here must change there and wherever else it is used.
    t.op("Buttons", &MainMenu::Buttons)
        .op("mode_button", &MainMenu::mode_button)
        .op("en", &MainMenu::en)
        .op("LevelsSelection", &MainMenu::LevelsSelection)
        .op("LoadLevel", &MainMenu::LoadLevel)
        .op("StartPanel", &MainMenu::StartPanel)
        .op("Buy_button", &MainMenu::Buy_button)
        .op("AddCoinBtn", &MainMenu::AddCoinBtn)
        .op("onComplete", &MainMenu::onComplete)
        .op("onCancel", &MainMenu::onCancel)
        .op("notAvailable", &MainMenu::notAvailable)
        .op("download", &MainMenu::download);
}

namespace {

// Vehicle models 1 and 2: the stored key that marks one bought, its price in coins and the label
// of its buy button. The label is the coin price itself, shown beside the coin icon: a dollar tag
// on a coin price would tell the player the wrong price.
struct ModelOffer {
    // The stored value is 0 until the model is bought and 1 afterwards.
    const char* key;
    // This is the sum Buy_button charges, while the label is what the player sees, so the two must
    // be changed together.
    int price;
    const char* label;
};
// Indexed by Quads. Model 0 is free and has no key, so its entry must not be used for a store
// lookup; update and Buy_button read the table just for models 1 and 2.
const ModelOffer kOffers[3] = {
    {nullptr, 0, nullptr},
    {"1", 2000, "2000"},
    {"2", 3300, "3300"},
};

// The wait between choosing a level and its scene loading, in seconds of scaled time; an endless
// run loads at once, and its loading screen's bar fills over about the time a load takes.
constexpr float kLevelWait = 6;
constexpr float kEndlessWait = 1;

// A reference the scene leaves unset is passed over, so a menu without some panel still works.
void setActive(const ls::Ref<ls::Object>& o, bool on) {
    if (ls::Object* p = o.get()) p->setActive(on);
}

// Switches the whole object the widget sits on, not just the widget.
template <class W>
void setShown(const ls::Ref<W>& w, bool on) {
    if (W* p = w.get()) p->object().setActive(on);
}

// A panel that is on but sits under a hidden parent counts as not shown, and so does an unset
// reference. The Escape key and back choose their step by this.
bool shown(const ls::Ref<ls::Object>& o) {
    ls::Object* p = o.get();
    return p && p->activeInHierarchy();
}

void toast(const std::string& text) {
    if (ADManager* m = ADManager::_instance.get()) m->androidToast(text);
}

}  // namespace

// There are two ways in. Normally the main panel opens shortly after by way of StartPanel; after a
// completed level the menu goes straight to the environment choice.
void MainMenu::start() {
    DailyChallenge::dailyDay = 0;  // back at the menu: the next run is a daily one only if chosen so
    askForInterstitial();
    world().audio().setPaused(false);
    applySoundSwitch(world());  // with the sound switched off, clearing the pause plays nothing
    // A run left through "home" may have left time stopped (the pause panel) or the physics step
    // shortened; the menu's own timers run in scaled time, so it sets both back first.
    world().time().timeScale = 1;
    world().time().fixedDeltaTime = 0.02f;
    isStart = true;
    world().store().SetInt("distance", 0);
    // Everything is hidden first, whatever the scene had on. Quads is static, so the bike shown is
    // the one from the last visit.
    for (int k = 0; k < 3; ++k) showBike(k, false);
    showBike(Quads, true);
    showCoins();
    setShown(Quad_left, false);
    if (LevelFlowFlags::isLevelcomplete) {
        // Clearing isStart keeps StartPanel from being invoked below, which would open the main
        // panel over the environment choice. The loading panel therefore has to be closed here.
        isStart = false;
        setActive(LoadingPanel, false);
        setActive(mainMenuPanel, false);
        setActive(MenuCamera, true);
        setActive(Enviro_panel, true);
    }
    // The delay counts in scaled time, so it relies on timeScale having been set back to 1 above.
    if (isStart) invoke("StartPanel", 0.1f);
    if (isMusic)
        setActive(Musicon, true);
    else
        setActive(Musicoff, true);
}

// Works on the volume and leaves the pause state alone. Code that lifts a pause while the switch
// is off therefore stays silent.
void MainMenu::applySoundSwitch(ls::World& world) { world.audio().setMasterVolume(isMusic ? 1.0f : 0.0f); }

// The bike panel's buttons are derived each frame from Quads and the store, so a purchase needs no
// button changes of its own: the next frame replaces Buy with Select.
void MainMenu::update() {
    // The search by tag repeats each frame until an object turns up, then stops because rot is
    // set.
    if (!rot.get())
        if (ls::Object* q = world().findWithTag("quad")) rot = ls::Ref<ls::Object>(q);
    // Scaled by the frame's time, so the turning speed does not depend on the frame rate.
    if (ls::Object* r = rot.get()) r->transform().rotate(ls::vec3(0, 1, 0), 100 * world().time().deltaTime, ls::Space::Self);

    auto& store = world().store();
    if (Quads == 0) {
        setShown(Quad_left, false);
        setShown(Quad_right, true);
        setActive(BlackRibben, false);
        setShown(Buy, false);
        setShown(Select, true);
        showCoins();
    } else if (Quads == 1 || Quads == 2) {
        const ModelOffer& offer = kOffers[Quads];
        if (Quads == 2) {
            setShown(Quad_right, false);
            setShown(Quad_left, true);
        }
        setActive(BlackRibben, false);
        // A value of 0, also the default for a missing key, offers the model at its price. A value
        // of 1 offers it for selection.
        if (store.GetInt(offer.key, 0) == 0) {
            setShown(Select, false);
            if (ls::Text* a = amount.get()) a->text = offer.label;
            setShown(Buy, true);
        } else if (store.GetInt(offer.key, 0) == 1) {
            setShown(Buy, false);
            setShown(Select, true);
            if (Quads == 2) showCoins();
        }
    }

    if (world().input().getBackDown()) {
        if (ls::AudioSource* click = ButtonClick.get()) click->play();
        // Asked first, so that one press does not close the settings and also act on a panel of
        // this menu.
        if (SettingsScreen::ownsEscape(world())) {
            // The settings screen closes itself.
        } else if (shown(mainMenuPanel)) {
            setActive(mainMenuPanel, false);
            setActive(QuitPanel, true);
        } else if (shown(QuitPanel)) {
            setActive(QuitPanel, false);
            setActive(mainMenuPanel, true);
        } else if (shown(videopenal)) {
            // The video offer and the reward notice are closed here because back does not know
            // them; it would act on the panel behind.
            setActive(videopenal, false);
        } else if (shown(rewardpenal)) {
            setActive(rewardpenal, false);
        } else {
            // On a desktop Escape is the back key of every screen, not only of the main panel.
            back();
        }
    }
}

// The name decides the step, and the click sounds for any name, known or not. Other methods may
// call this as well: en passes "SE" to open the mode panel.
void MainMenu::Buttons(std::string buttonName) {
    if (ls::AudioSource* click = ButtonClick.get()) click->play();
    if (buttonName == "play") {
        askForInterstitial();
        // The index and the visible bike must agree, so both return to model 0 as the panel opens.
        Quads = 0;
        showBike(0, true);
        showBike(1, false);
        showBike(2, false);
        setActive(MenuCamera, false);
        setActive(QuadCamera, true);
        setActive(QuadCenter, false);
        setActive(mainMenuPanel, false);
        setActive(Quad_panel, true);
        // Audio stays paused during the bike choice; "ST" lifts the pause on the way to the
        // environments.
        world().audio().setPaused(true);
    } else if (buttonName == "QR") {
        askForInterstitial();
        // Stepping right stops at model 2, the last entry of kOffers.
        if (Quads >= 2) {
            setShown(Quad_right, false);
        } else {
            // The old bike is hidden before the index moves, since afterwards Quads no longer
            // names it.
            showBike(Quads, false);
            ++Quads;
            showBike(Quads, true);
        }
        setShown(Quad_left, true);
    } else if (buttonName == "QL") {
        askForInterstitial();
        showBike(Quads, false);
        --Quads;
        showBike(Quads, true);
        setShown(Quad_right, true);
        if (Quads <= 0) {
            setShown(Quad_left, false);
            // Model 0 costs nothing, and update does not write the price label for it.
            if (ls::Text* a = amount.get()) a->text = "0";
        }
    } else if (buttonName == "ST") {
        askForInterstitial();
        setActive(QuadCamera, false);
        setActive(MenuCamera, true);
        setActive(Quad_panel, false);
        setActive(Enviro_panel, true);
        world().audio().setPaused(false);
    } else if (buttonName == "ER") {
        askForInterstitial();
        if (Environment >= 3) setShown(Enviro_right, false);
        ++Environment;
        setShown(Enviro_left, true);
        if (Environment >= 3) setShown(Enviro_right, false);
    } else if (buttonName == "EL") {
        askForInterstitial();
        if (Environment <= 0) setShown(Enviro_left, false);
        --Environment;
        setShown(Enviro_right, true);
        if (Environment <= 0) setShown(Enviro_left, false);
    } else if (buttonName == "SE") {
        askForInterstitial();
        setActive(MenuCamera, true);
        setActive(mode_selection, true);
    } else if (buttonName == "garage") {
        world().scenes().loadScene("garage");
    } else if (buttonName == "daily") {
        startDailyRun();
    } else if (buttonName == "moregame") {
        // The address comes from the configuration; with none set, the button does no more than
        // click.
        const std::string url = world().config().get("moreGamesUrl");
        if (!url.empty()) world().host().openUrl(url);
    } else if (buttonName == "Reward") {
        if (shown(rewardpenal)) setActive(rewardpenal, false);
    } else if (buttonName == "sound") {
        isMusic = !isMusic;
        // The volume follows the new switch first, and the pause state is then set to match below.
        applySoundSwitch(world());
        if (isMusic) {
            world().audio().setPaused(false);
            setActive(Musicon, true);
            // The animation is stopped before its object is hidden.
            setMusicAnimation(false);
            setActive(Musicoff, false);
        } else {
            world().audio().setPaused(true);
            setActive(Musicoff, true);
            setMusicAnimation(true);
        }
    } else if (buttonName == "settings") {
        if (ls::Object* panel = settingsPanel.get()) {
            setActive(mainMenuPanel, false);
            // A panel with a SettingsScreen opens through show, so the screen can run its own
            // opening steps; any other panel is just switched on.
            if (auto* screen = panel->getComponent<SettingsScreen>())
                screen->show();
            else
                panel->setActive(true);
        }
    } else if (buttonName == "quityes") {
        world().requestQuit();
    } else if (buttonName == "back") {
        back();
    }
    // "facebook", "share", "coins", "Watchvideo" and any other name: only the click.
}

// Today's daily run: the day comes from the host (so a recording keeps it), the run is chosen by
// the day alone and starts at once, past the environment, mode and level panels.
void MainMenu::startDailyRun() {
    const int day = world().host().callActivityInt(ls::HostBridge::kUtcDay);
    // A day of 0 or less is taken as no date: the menu stays as it is and nothing is stored.
    if (day <= 0) return;
    // The choice is made before Environment is read for the scene index below, so keep this order.
    DailyChallenge::choose(day);
    world().store().SetInt(DailyChallenge::kChosenKey, day);
    setMusicAnimation(false);
    setActive(LoadingPanel, true);
    world().scenes().loadSceneAsync(gameplaySceneIndex(Environment, kEndlessMode));
}

// Goes one step back per call: levels, modes, environments, bikes, main panel, then the quit
// question, from which it returns to the main panel. The first panel found showing decides, and
// with none showing nothing happens.
void MainMenu::back() {
    if (shown(mainMenuPanel)) {
        setActive(mainMenuPanel, false);
        setActive(QuitPanel, true);
    } else if (shown(LevelSelectionpanel)) {
        setActive(LevelSelectionpanel, false);
        setActive(mode_selection, true);
        // Closes children 1 to 10 again, because the next mode may have less progress. Child 0 is
        // left alone, and mode_button opens the right ones afresh.
        setLevelButtonsSelectable(1, 10, false);
        // The last character goes as the mode is given up. Calling pop_back on an empty string is
        // undefined, hence the test.
        if (!Prefernces.empty()) Prefernces.pop_back();
    } else if (shown(mode_selection)) {
        setActive(mode_selection, false);
        setActive(Enviro_panel, true);
    } else if (shown(Enviro_panel)) {
        // Going back to the bikes starts again at model 0, and the three calls below make the
        // visible bike agree.
        Quads = 0;
        setActive(BlackRibben, false);
        setActive(QuadCenter, false);
        setActive(Enviro_panel, false);
        setActive(MenuCamera, false);
        showBike(0, true);
        showBike(1, false);
        showBike(2, false);
        setActive(Quad_panel, true);
        setActive(QuadCamera, true);
    } else if (shown(Quad_panel)) {
        setShown(Quad_left, false);
        for (int k = 0; k < 3; ++k) showBike(k, false);
        setActive(Quad_panel, false);
        setActive(QuadCamera, false);
        setActive(mainMenuPanel, true);
        setActive(MenuCamera, true);
    } else if (shown(QuitPanel)) {
        setActive(QuitPanel, false);
        setActive(mainMenuPanel, true);
        setActive(MenuCamera, true);
    }
}

// An index outside the environment table is still stored, but LoadLevel later refuses to load a
// scene for it.
void MainMenu::en(int i) {
    // A choice outside the table keeps the key it had.
    if (environmentAt(i))
        chooseEnvironment(i);
    else
        Environment = i;
    setActive(Enviro_panel, false);
    // Goes through the button's own step, so the click and the ad request come with it.
    Buttons("SE");
}

// Endless mode has no levels and loads straight away. The timed and fuel modes open the level list
// and wait for LevelsSelection.
void MainMenu::mode_button(int i) {
    setActive(mode_selection, false);
    if (i == kEndlessMode) {
        chooseMode(i);
        // Must be set before LoadLevel, which reads mod to pick the scene.
        mod = i;
        LoadLevel();
    } else if (i == kFuelMode || i == kTimedMode) {
        chooseMode(i);
        setActive(LevelSelectionpanel, true);
        mod = i;
        askForInterstitial();
    }
    // The stored number is the last child to open, counted from 0: a value of 3 opens children 0
    // to 3, and with nothing stored just child 0 opens.
    setLevelButtonsSelectable(0, world().store().GetInt(Prefernces, 0), true);
}

// The level is set first because the loading screen shows its goal. The panel is activated before
// showRunLoading, since enabling it clears what showRun sets. The scene load itself waits for
// kLevelWait, which leaves time to read the goal and tip.
void MainMenu::LevelsSelection(int LevelNum) {
    if (ls::AudioSource* click = ButtonClick.get()) click->play();
    CurrentLevel = LevelNum;
    setActive(LoadingPanel, true);
    showRunLoading(kLevelWait);
    setActive(LevelSelectionpanel, false);
    invoke("LoadLevel", kLevelWait);
}

void MainMenu::LoadLevel() {
    setMusicAnimation(false);
    // Without this test a bad environment or mode would still give a number below, and it could
    // belong to an unrelated scene.
    if (!environmentAt(Environment) || mod < 0 || mod >= kModeCount) return;
    // The other modes come here from LevelsSelection with the loading panel already up.
    if (mod == kEndlessMode) {
        setActive(LoadingPanel, true);
        showRunLoading(kEndlessWait);
    }
    // The gameplay scenes follow the menu, three to an environment.
    auto& scenes = world().scenes();
    // Environment 2 in fuel mode (1) gives 3 * 2 + 1 + 1, so the eighth scene after the menu. The
    // order of the scenes in the build must keep to this pattern.
    scenes.loadSceneAsync(scenes.currentIndex() + kModeCount * Environment + mod + 1);
}

// A loading panel without a LoadingScreen stays a plain sign. The run's values are read from the
// fields, so they must be set before the call.
void MainMenu::showRunLoading(float seconds) {
    if (ls::Object* panel = LoadingPanel.get())
        if (auto* screen = panel->getComponent<LoadingScreen>()) screen->showRun(Environment, mod, CurrentLevel, seconds);
}

// Ends the opening wait: the loading panel gives way to the main panel, and the view returns to
// the menu camera.
void MainMenu::StartPanel() {
    for (int k = 0; k < 3; ++k) showBike(k, false);
    setActive(LoadingPanel, false);
    setActive(mainMenuPanel, true);
    setActive(MenuCamera, true);
    setActive(QuadCamera, false);
}

// Model 0 is free, so there is nothing to buy for it. A balance equal to the price is enough: 2000
// coins buy model 1 and leave 0.
void MainMenu::Buy_button() {
    if (Quads != 1 && Quads != 2) return;
    const ModelOffer& offer = kOffers[Quads];
    auto& store = world().store();
    const int balance = store.GetInt("coins", 0);
    if (balance >= offer.price) {
        // The group lasts until the end of this block, so both writes have to stay inside it.
        ls::SettingsStore::Group purchase(store);  // the model and its price together or neither
        store.SetInt(offer.key, 1);
        store.AddInt("coins", -offer.price);
        showCoins();
        toast(say(Say::Purchased));
    } else {
        toast(say(Say::ShortOfCoins, {std::to_string(offer.price)}));
    }
}

void MainMenu::AddCoinBtn() {
    ADManager* m = ADManager::_instance.get();
    const int type = m ? m->getGGType() : 0;
    world().log().debug("ggtype " + std::to_string(type));
    // The video may end after the menu is gone, so the callbacks hold a Ref and ask it again each
    // time. If the menu no longer exists, no coins are added.
    ls::Ref<MainMenu> self(this);
    auto addCoins = [self] {
        MainMenu* menu = self.get();
        if (!menu) return;
        auto& store = menu->world().store();
        store.AddInt("coins", 250);
        menu->showCoins();
    };
    if (type == 0 || !m) {
        // No ads: the coins come at once, with no video and so no reward notice for one.
        addCoins();
        return;
    }
    m->showVideo(
        [self, addCoins] {
            addCoins();
            // The player also sees the reward notice in place of the offer.
            if (MainMenu* menu = self.get()) {
                // The offer may have been closed while the video ran, but the notice appears
                // either way.
                if (shown(menu->videopenal)) setActive(menu->videopenal, false);
                setActive(menu->rewardpenal, true);
            }
        },
        nullptr);
}

// Pays the same 250 coins as addCoins and puts the reward notice in place of the offer. The two
// amounts are separate numbers and have to be kept equal by hand.
void MainMenu::onComplete() {
    if (shown(videopenal)) setActive(videopenal, false);
    setActive(rewardpenal, true);
    auto& store = world().store();
    store.AddInt("coins", 250);
}

// Closes the offer and pays nothing.
void MainMenu::onCancel() {
    if (shown(videopenal)) setActive(videopenal, false);
}

// Does nothing, but reflect registers it by name, so it must stay while anything still invokes it.
void MainMenu::notAvailable() {}

void MainMenu::download() {
    const std::string url = world().config().get("storeUrl");
    if (!url.empty()) world().host().openUrl(url);
}

void MainMenu::askForInterstitial() {
    ADManager::requestInsertDelay(*this);
    world().log().debug("===========ad===========");
}

// The label is written from the store and is not read back, so call this after a change to the
// balance.
void MainMenu::showCoins() {
    if (ls::Text* c = coins.get()) c->text = std::to_string(world().store().GetInt("coins", 0));
}

// An index outside the list is ignored, so a scene with fewer than three bikes needs no special
// care.
void MainMenu::showBike(int index, bool on) {
    if (index >= 0 && size_t(index) < bike.size()) setActive(bike[size_t(index)], on);
}

// Both ends are included, and the range is cut to the children that exist. A stored progress
// beyond the last level is therefore harmless, and children without a button are passed over.
void MainMenu::setLevelButtonsSelectable(int from, int to, bool on) {
    ls::Object* inner = LevelInnerPenal.get();
    if (!inner) return;
    for (int k = std::max(from, 0); k <= to && size_t(k) < inner->children().size(); ++k)
        if (ls::Button* b = inner->children()[size_t(k)]->getComponent<ls::Button>()) b->interactable = on;
}

// Switches the animation component on the sound-off icon and leaves the icon's visibility alone.
// LoadLevel and startDailyRun stop it before they load a scene.
void MainMenu::setMusicAnimation(bool on) {
    if (ls::Object* o = Musicoff.get())
        if (ls::Animation* a = o->getComponent<ls::Animation>()) a->setEnabled(on);
}
