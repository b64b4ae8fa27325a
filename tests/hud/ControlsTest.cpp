/*
 * Drives UIControl with screen points and keys, and checks what the player would notice: button
 * textures, clicks, shown panels, the time scale and stored coins. The fixture wires the controls
 * to plain objects and ten colliders; a test turns a button name into a screen point with at() and
 * hands it to downState and upState. A press plays the click and lights the button, while the
 * release carries out the menu actions. Much of the outcome lands in static members of other
 * classes, so tests set those to a telling value before they act. Later tests cover the close-call
 * award and the speedometer needle, which move on with simulated time.
 */
#include "run/RunFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

#include <map>

namespace {

// The controls with a camera looking down +z at a row of flat 3D buttons 10 units ahead.
struct Controls : RunTest {
    UIControl* ui = nullptr;
    ls::Camera* cam = nullptr;
    SoundController* sound = nullptr;
    // Filled by SetUp with one entry per button name. Look-ups through at() throw on a misspelt
    // name, whereas operator[] would quietly add a null pointer.
    std::map<std::string, ls::Object*> buttons;
    // The two textures hold no picture and are told apart only by which object a shared_ptr points
    // to, so they must stay two separate objects.
    std::shared_ptr<ls::Texture> up = std::make_shared<ls::Texture>(), down = std::make_shared<ls::Texture>();
    ls::Object *pauseMenu, *pauseButton, *coins, *distance, *nitrousUi, *endMenu, *loading, *message;
    ls::TextMesh* messageText = nullptr;
    NitrousIndicator* nitrous = nullptr;

    void SetUp() override {
        RunTest::SetUp();
        auto& camObj = obj("UICamera");
        cam = &camObj.addComponent<ls::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 10;

        auto& s = obj("Sound");
        sound = &s.addComponent<SoundController>();
        // Two sources are supplied, and the tests do not care which of them plays a given click;
        // clicks() adds both up.
        sound->audioSources = {&obj("a0").addComponent<ls::AudioSource>(), &obj("a1").addComponent<ls::AudioSource>()};
        sound->clickSound = std::make_shared<ls::AudioClip>();
        // Silent, but not empty, so a click lasts for a while and its source can still be busy
        // when a second click is asked for at the same moment.
        sound->clickSound->samples.assign(4410, 0);
        SoundController::Static = sound;

        nitrous = &obj("Nitrous").addComponent<NitrousIndicator>();
        nitrous->isNitrousOn = false;
        // The component stays disabled because the tests only look at its isNitrousOn flag, which
        // the controls reach through the static pointer set below.
        nitrous->setEnabled(false);
        NitrousIndicator::Static = nitrous;

        // The last argument makes the object start inactive. The pause menu, the loading screen
        // and the message start that way so that a test can see them being shown; the other panels
        // start active so that it can see them being hidden.
        pauseMenu = &obj("pauseMenu", nullptr, false);
        pauseButton = &obj("pauseButton");
        coins = &obj("coins");
        distance = &obj("distance");
        nitrousUi = &obj("nitrousUi");
        endMenu = &obj("GameEndMenu");
        loading = &obj("Loading", nullptr, false);
        message = &obj("messageParent", nullptr, false);
        messageText = &obj("coinMessage").addComponent<ls::TextMesh>();

        auto& o = obj("UI");
        ui = &o.addComponent<UIControl>();
        ui->UICamera = cam;
        ui->pauseMenu = pauseMenu;
        ui->pauseButton = pauseButton;
        ui->coinIngameCointainer = coins;
        ui->distanceInGameContainer = distance;
        ui->NitrousUiParent = nitrousUi;
        ui->GameEndMenu = endMenu;
        ui->Loading = loading;
        ui->messageParent = message;
        ui->coinMessageText = messageText;
        // Index 0 is the resting look and index 1 the pressed one. pressedLook() relies on the
        // same down texture being used for each kind of button.
        for (auto* looks : {&ui->buttonTex, &ui->pauseButtonTex, &ui->brakeButtonTex, &ui->nitrousButton, &ui->CameraChangeAngleText})
            *looks = {up, down};
        // Centres run from -8 in steps of 1.8 up to 8.2 for the tenth button. The colliders are
        // 1.5 wide, which leaves a gap of 0.3, so a point at one button's centre cannot hit its
        // neighbour.
        float x = -8;
        for (const char* name : {"PlayAgain", "mainmenu", "fShare", "resume", "pauseIngame", "NitrousButton", "BrakeButton",
                                 "CameraChangeAngleBtn", "Sign", "mainmenu2"}) {
            auto& b = obj(name);
            b.transform().setPosition({x, 0, 10});
            b.addComponent<ls::BoxCollider>().size = {1.5f, 1.5f, 0.2f};
            // Each button starts with the resting texture, so a test that finds down on a renderer
            // knows that a press put it there.
            b.addComponent<ls::MeshRenderer>().material().mainTexture = up;
            buttons[name] = &b;
            x += 1.8f;
        }
        auto renderer = [&](const char* n) { return buttons[n]->getComponent<ls::Renderer>(); };
        // "Sign" is given to none of the renderer fields here or below, which makes it the button
        // that can be hit but has no look of its own to change.
        ui->buttonRenders = {renderer("PlayAgain"), renderer("mainmenu"), renderer("fShare"), renderer("resume"), renderer("mainmenu2")};
        ui->pauseButtonRenderer = renderer("pauseIngame");
        ui->brakeRenderer = renderer("BrakeButton");
        ui->nitrousButtonRenderer = renderer("NitrousButton");
        ui->CameraChangeAngleRenderer = renderer("CameraChangeAngleBtn");
        // One frame lets the components go through their start-up before a test presses anything.
        frames(1);
    }

    // Gives the screen point over the centre of a button. The depth from the projection is
    // dropped, since a touch has only x and y.
    ls::vec3 at(const std::string& name) {
        ls::vec3 p = cam->worldToScreenPoint(buttons.at(name)->transform().position());
        return {p.x, p.y, 0};
    }
    // The buttons all lie at y = 0, so moving 200 screen units up from one of them leaves the
    // whole row.
    ls::vec3 empty() { return at("PlayAgain") + ls::vec3(0, 200, 0); }
    int clicks() const { return sound->audioSources[0]->playCount() + sound->audioSources[1]->playCount(); }
    // Compares texture pointers, so it is true only for the very object that SetUp put at index 1
    // of the looks.
    bool pressedLook(const std::string& name) {
        return buttons.at(name)->getComponent<ls::Renderer>()->material().mainTexture == down;
    }
};

TEST_F(Controls, PublishesItselfAndHidesTheRunControlsAtACrash) {
    EXPECT_EQ(UIControl::Static.get(), ui);
    // The pause menu starts inactive, so it is opened first; otherwise finding it closed after the
    // crash would prove nothing.
    pauseMenu->setActive(true);
    playerBIKEControl::gameEnded.raise(nullptr, ls::EventArgs{});
    for (ls::Object* o : {pauseMenu, coins, distance, nitrousUi, pauseButton}) EXPECT_FALSE(o->activeSelf()) << o->name();
}

TEST_F(Controls, APressOnEmptySpaceDoesNothingAndItsReleaseRestoresEveryLook) {
    ui->downState(at("resume"));
    ASSERT_TRUE(pressedLook("resume"));
    const int before = clicks();
    // The miss must neither click nor undo the earlier press: "resume" stays lit until a release
    // arrives, and that release need not be over a button.
    ui->downState(empty());
    EXPECT_EQ(clicks(), before);
    EXPECT_TRUE(pressedLook("resume"));
    ui->upState(empty());
    for (const char* n : {"PlayAgain", "mainmenu", "fShare", "resume", "mainmenu2", "pauseIngame", "BrakeButton"})
        EXPECT_FALSE(pressedLook(n)) << n;
}

TEST_F(Controls, EveryHitClicksAndTheKnownButtonsShowTheirPressedLook) {
    ui->downState(at("Sign"));
    EXPECT_EQ(clicks(), 1) << "an unknown name only clicks";
    ui->downState(at("PlayAgain"));
    // Play again asks for a second click at the same moment; on the same busy source the mixer
    // keeps the one just started going rather than stacking the clip on itself.
    EXPECT_EQ(clicks(), 2) << "play again's second click does not stack";
    EXPECT_TRUE(pressedLook("PlayAgain"));
    ui->downState(at("mainmenu"));
    EXPECT_TRUE(pressedLook("mainmenu"));
    EXPECT_TRUE(pressedLook("mainmenu2")) << "the main-menu press also lights its twin";
    // The brake is the exception to acting on release: it goes on with the press and off again
    // with the release.
    ui->downState(at("BrakeButton"));
    EXPECT_TRUE(UIControl::isBrakesOn);
    EXPECT_TRUE(pressedLook("BrakeButton"));
    ui->upState(at("BrakeButton"));
    EXPECT_FALSE(UIControl::isBrakesOn);
    EXPECT_FALSE(pressedLook("BrakeButton"));
    EXPECT_FALSE(GameDesign::isBrakesOn) << "the controls' brake is their own flag";
}

TEST_F(Controls, EachMenuButtonComesBackInItsOwnColourAfterAPress) {
    // The scene gives play again a green face and share a blue one; pressing shows the shared
    // pressed look, and any release brings each button's own face back, not the grey one.
    auto green = std::make_shared<ls::Texture>(), blue = std::make_shared<ls::Texture>();
    buttons["PlayAgain"]->getComponent<ls::Renderer>()->material().mainTexture = green;
    buttons["fShare"]->getComponent<ls::Renderer>()->material().mainTexture = blue;
    ui->downState(at("PlayAgain"));
    EXPECT_TRUE(pressedLook("PlayAgain"));
    ui->upState(empty());
    ui->downState(at("fShare"));
    // The release is over another button this time, after one over empty space above. Both have to
    // restore the faces.
    ui->upState(at("Sign"));
    EXPECT_EQ(buttons["PlayAgain"]->getComponent<ls::Renderer>()->material().mainTexture, green);
    EXPECT_EQ(buttons["fShare"]->getComponent<ls::Renderer>()->material().mainTexture, blue);
    // This button was never pressed; the check shows that the releases did not hand it a face
    // belonging to another button.
    EXPECT_EQ(buttons["mainmenu"]->getComponent<ls::Renderer>()->material().mainTexture, up);
}

TEST_F(Controls, NitrousNeedsAReserveAboveOne) {
    NitrousIndicator::NitrousCount = 1;
    ui->downState(at("NitrousButton"));
    EXPECT_FALSE(nitrous->isNitrousOn);
    EXPECT_FALSE(pressedLook("NitrousButton"));
    NitrousIndicator::NitrousCount = 1.5f;
    ui->downState(at("NitrousButton"));
    EXPECT_TRUE(nitrous->isNitrousOn);
    // Stands for a boost already under way, so that the drop back to 1 on release can be seen.
    playerBIKEControl::isDoubleSpeed = 2.5f;
    ui->upState(at("NitrousButton"));
    EXPECT_FALSE(nitrous->isNitrousOn);
    EXPECT_EQ(playerBIKEControl::isDoubleSpeed, 1);
}

// Each half presses one button and releases over another, and only the second name has an effect.
// Releasing over "resume" leaves the running game as it was; releasing over "pauseIngame" opens
// the menu and stops time, although "resume" was pressed. The last part then resumes and expects
// all the ride controls back.
TEST_F(Controls, TheButtonUnderTheReleaseActsNotTheOnePressed) {
    ui->downState(at("pauseIngame"));
    ui->upState(at("resume"));
    EXPECT_FALSE(pauseMenu->activeSelf()) << "no pause";
    EXPECT_EQ(w.time().timeScale, 1);

    ui->downState(at("resume"));
    ui->upState(at("pauseIngame"));
    EXPECT_TRUE(pauseMenu->activeSelf());
    EXPECT_EQ(w.time().timeScale, 0);
    for (ls::Object* o : {coins, distance, nitrousUi, pauseButton}) EXPECT_FALSE(o->activeSelf()) << o->name();

    ui->downState(at("resume"));
    ui->upState(at("resume"));
    EXPECT_FALSE(pauseMenu->activeSelf());
    EXPECT_EQ(w.time().timeScale, 1);
    for (ls::Object* o : {coins, distance, nitrousUi, pauseButton}) EXPECT_TRUE(o->activeSelf()) << o->name();
}

TEST_F(Controls, PlayAgainReloadsTheSceneBehindTheLoadingScreenAndKeepsTheDistance) {
    std::vector<ls::SceneProblem> problems;
    ASSERT_TRUE(w.scenes().loadNow(2, problems));
    SetUp();  // the load cleared the controls; build them again in the loaded scene
    // Set so that the release has something to clear; a new run must not begin with the ended flag
    // still up.
    GamePlayController::isGameEnded = true;
    w.store().SetInt("distance", 40);
    ui->upState(at("PlayAgain"));
    EXPECT_FALSE(GamePlayController::isGameEnded);
    EXPECT_FALSE(endMenu->activeSelf());
    EXPECT_TRUE(loading->activeSelf());
    // The reload comes with a delay: the test's own "UI" object is still there after 0.4 seconds
    // and gone after 0.6. From then on the fixture's pointers lead to destroyed objects, so the
    // remaining checks go through w alone.
    seconds(0.4f);
    EXPECT_NE(w.find("UI"), nullptr);
    seconds(0.2f);
    EXPECT_EQ(w.find("UI"), nullptr) << "the scene was loaded again";
    EXPECT_EQ(w.scenes().currentName(), "highway");
    // The distance of 40 outlives this restart, unlike the retry button of GameDesign, which
    // stores 0.
    EXPECT_EQ(w.store().GetInt("distance"), 40);
}

TEST_F(Controls, ShareOpensTheConfiguredPage) {
    w.config().set("shareUrl", "https://example.com/studio");
    // No press comes before it: the release alone is enough to open the page.
    ui->upState(at("fShare"));
    ASSERT_FALSE(host->calls.empty());
    EXPECT_EQ(host->calls.back().method, "openUrl");
    EXPECT_EQ(host->calls.back().arg, "https://example.com/studio");
}

// Both keys go down and up in the same frames, so this checks their joint effect and not which key
// drives which control. The reserve of 50 is well above the limit of 1 that nitrous needs.
TEST_F(Controls, KeysSwitchNitrousAndTheBrake) {
    NitrousIndicator::NitrousCount = 50;
    w.input().pressKey("UpArrow");
    w.input().pressKey("Space");
    frames(1);
    EXPECT_TRUE(nitrous->isNitrousOn);
    EXPECT_TRUE(pressedLook("NitrousButton"));
    EXPECT_TRUE(UIControl::isBrakesOn);
    playerBIKEControl::isDoubleSpeed = 2.5f;
    w.input().releaseKey("UpArrow");
    w.input().releaseKey("Space");
    frames(1);
    EXPECT_FALSE(nitrous->isNitrousOn);
    EXPECT_EQ(playerBIKEControl::isDoubleSpeed, 1);
    EXPECT_FALSE(UIControl::isBrakesOn);
}

// The visible message acts as a lock. The second call finds it showing and adds nothing, so the
// totals stay at 10 coins and one close call; once it has gone, after at most 1.1 seconds, the
// next call brings them to 20 and two.
TEST_F(Controls, CloseCallAwardsCountOnceWhileTheMessageShows) {
    MainMenu::endless = true;
    ui->showCoinAwardMessage();
    ui->showCoinAwardMessage();
    EXPECT_EQ(messageText->text, "+ 10");
    EXPECT_TRUE(message->activeSelf());
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 10);
    EXPECT_EQ(GamePlayController::CloseCalls, 1);
    EXPECT_EQ(w.store().GetInt("coins"), 10);
    seconds(1.1f);
    EXPECT_FALSE(message->activeSelf()) << "the message goes away so later close calls count";
    ui->showCoinAwardMessage();
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 20);
    EXPECT_EQ(GamePlayController::CloseCalls, 2);
    EXPECT_EQ(w.store().GetInt("coins"), 20);
}

// An award and a crash in the same frame can arrive in either order, and both must end with no
// gain. In the first order the award is taken back, so the store returns from 110 to 100; in the
// second it is refused because the run has already ended.
TEST_F(Controls, ACrashPaysNoCloseCallWhicheverIsToldFirst) {
    MainMenu::endless = true;
    w.store().SetInt("coins", 100);
    // The pass out of the zone told first, the crash it led into in the same frame.
    ui->showCoinAwardMessage();
    // The flag goes up before the event is raised, so listeners already see an ended run.
    GamePlayController::isGameEnded = true;
    playerBIKEControl::gameEnded.raise(nullptr, ls::EventArgs{});
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 0);
    EXPECT_EQ(GamePlayController::CloseCalls, 0);
    EXPECT_EQ(w.store().GetInt("coins"), 100);
    EXPECT_FALSE(message->activeSelf());
    // The crash told first: the pass after it earns nothing.
    frames(1);
    ui->showCoinAwardMessage();
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 0);
    EXPECT_EQ(w.store().GetInt("coins"), 100);
    EXPECT_FALSE(message->activeSelf());
}

TEST_F(Controls, AnAwardMadeBeforeTheCrashFrameIsKeptAndThePauseHidesItsMessage) {
    MainMenu::endless = true;
    ui->showCoinAwardMessage();
    EXPECT_TRUE(message->activeSelf());
    ui->showRideControls(false);  // the pause menu comes over the ride
    EXPECT_FALSE(message->activeSelf()) << "no ride text over a menu";
    // This frame makes the difference to the test above: the crash now falls in a later frame than
    // the award, so the 10 coins and the close call stay.
    frames(1);
    GamePlayController::isGameEnded = true;
    playerBIKEControl::gameEnded.raise(nullptr, ls::EventArgs{});
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 10);
    EXPECT_EQ(GamePlayController::CloseCalls, 1);
}

TEST_F(Controls, LevelModeAwardsAddCoinsButNoCloseCall) {
    MainMenu::timed = true;
    ui->showCoinAwardMessage();
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, 10);
    EXPECT_EQ(GamePlayController::CloseCalls, 0);
}

// With index 2 the needle heads for 90 degrees and covers about one per cent of the gap in a
// frame, so the first step from 0 is near 0.9, inside the bounds of 0.5 and 1. After 20 seconds it
// has settled, and the accepted range of 85 to 92 leaves room for the tremble.
TEST_F(Controls, TheNeedleLagsTowardTheAngleOfTheState) {
    auto& needle = obj("needle");
    ui->speedoMeterNeedle = &needle.transform();
    ui->needleRotations = {-40, 30, 90};
    ui->neddleIndex = 2;
    frames(1);
    const float first = needle.transform().localEulerAngles().z;
    EXPECT_GT(first, 0.5f);
    EXPECT_LT(first, 1.0f) << "one per cent of the way";
    seconds(20);
    float z = needle.transform().localEulerAngles().z;
    EXPECT_NEAR(z, 88.5f, 3.5f);
}

TEST_F(Controls, TheChosenBikeNudgesTheNeedleByItsIndexInDegrees) {
    auto& needle = obj("needle");
    ui->speedoMeterNeedle = &needle.transform();
    ui->needleRotations = {30, 60, 90};
    ui->neddleIndex = 0;
    // The tremble averages out over a few seconds once the needle has settled.
    auto settled = [&] {
        // The needle keeps its old angle when the bike index changes, so each measurement first
        // waits for the lag to die away before it averages 600 frames.
        seconds(20);
        double sum = 0;
        for (int k = 0; k < 600; ++k) {
            frames(1);
            sum += needle.transform().localEulerAngles().z;
        }
        return sum / 600;
    };
    BIKESelection::BIKEIndex = 0;
    const double plain = settled();
    BIKESelection::BIKEIndex = 5;
    const double nudged = settled();
    // Both averages contain the same lean from the tremble, so it cancels in the difference and
    // leaves the 5 degrees of the index, give or take the remaining noise.
    EXPECT_NEAR(nudged - plain, 5.0, 0.6);
    EXPECT_NEAR(plain, 29.5, 1.0) << "the tremble of -3 to 2 degrees leans half a degree low";
}

}  // namespace
