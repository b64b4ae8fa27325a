#include "ReplayViewer.h"

#include "Replay.h"

#include "core/PlayerSettings.h"
#include "i18n/Texts.h"
#include "platform/Object.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rider/BIKECamera.h"
#include "hud/GameDesign.h"
#include "run/GamePlayController.h"

#include <string>

namespace ls {

namespace {
constexpr float kNoticeSeconds = 2.5f;
constexpr int kBarOrder = 300;  // above the game's own canvases and the ad layer
// The bar sits under the heads-up display's top row and under the clock or fuel gauge that hangs
// from it (down to 160 units from the top), clear of the ride's own buttons below.
constexpr float kButton = 64, kWide = 104, kTall = 46, kGap = 8, kBarTop = 172, kTitle = 130;
const Color kIdle{0.08f, 0.09f, 0.12f, 0.72f};
const Color kChosen{0.95f, 0.55f, 0.1f, 0.9f};

// The viewer speaks the language the game was asked for when the run started.
std::string words(Say what, std::initializer_list<std::string_view> args = {}) { return say(what, chineseInUse(), args); }
}  // namespace

ReplayViewer::ReplayViewer(World& world, ReplayPlayer* player, bool active) : world_(world), player_(player), active_(player && active) {
    if (!active_) return;
    // After visibility is decided and before drawing: the chosen view; after drawing: back again.
    self_ = std::make_shared<ReplayViewer*>(this);
    world.addHook(FramePhase::Audio, [self = std::weak_ptr<ReplayViewer*>(self_)](float) {
        if (auto v = self.lock()) (*v)->placeCamera();
    });
    world.addHook(FramePhase::Draw, [self = std::weak_ptr<ReplayViewer*>(self_)](float) {
        if (auto v = self.lock()) (*v)->restoreCamera();
    });
    // A recording of a whole session shows its last run: what came before goes by unseen.
    if (const auto& start = player->recording().runStart; start && *start > 0) skipTo(*start);
    world.graphics().showOverlay(words(Say::ReplayKeys),
                                 kNoticeSeconds * 2);
}

ReplayViewer::~ReplayViewer() {
    // The hooks stay with the world; they do nothing once the viewer is gone.
    if (!active_) return;
    active_ = false;
    restoreCamera();
    if (auto bar = bar_.lock(); bar && !bar->destroyed()) world_.destroy(*bar);
}

void ReplayViewer::skipTo(std::uint32_t frame) {
    if (!active_ || frame <= player_->frame()) return;
    skipTo_ = frame;
    world_.graphics().setDrawSkipped(player_->frame() + 1 < skipTo_);
}

void ReplayViewer::buildBar() {
    Object& root = world_.createObject(std::string(kName));
    root.setPersistent(true);  // the session's scene loads pass under it
    root.addComponent<RectTransform>();
    auto& canvas = root.addComponent<Canvas>();
    canvas.sortingOrder = kBarOrder;
    // Scaled as the heads-up display is, so the bar keeps its place under its top row.
    canvas.matchWidthOrHeight = 1;
    canvas.minAspect = 4.0f / 3.0f;
    bar_ = root.weak_from_this();
    const std::vector<std::pair<Control, std::string>> controls{
        {Control::View1, "1"}, {Control::View2, "2"}, {Control::View3, "3"}, {Control::View4, "4"},
        {Control::Fast, "x" + std::to_string(kFastFactor)}, {Control::Crash, words(Say::ReplayCrash)}, {Control::Back, words(Say::ReplayBack)}};
    float total = kTitle + kGap;
    for (auto& [c, label] : controls) total += (c >= Control::Fast ? kWide : kButton) + kGap;
    float x = -(total - kGap) / 2;
    auto place = [&](Object& o, float w) {
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, 1};
        rt.pivot = {0, 1};
        rt.anchoredPosition = {x, -kBarTop};
        rt.sizeDelta = {w, kTall};
        x += w + kGap;
    };
    auto label = [&](Object& parent, const std::string& text, Color colour) {
        Object& t = world_.createObject(std::string(kName) + " label", &parent);
        auto& trt = t.addComponent<RectTransform>();
        trt.anchorMin = {0, 0};
        trt.anchorMax = {1, 1};
        trt.sizeDelta = {0, 0};
        auto& tx = t.addComponent<Text>();
        tx.text = text;
        tx.fontSize = 24;
        tx.color = colour;
        tx.raycastTarget = false;
    };
    // What is on screen is a replay, not the ride: a title leads the bar.
    Object& title = world_.createObject(std::string(kName) + " title", &root);
    place(title, kTitle);
    auto& back = title.addComponent<Image>();
    back.color = kIdle;
    back.raycastTarget = false;
    label(title, words(Say::ReplayTitle), kChosen);
    for (auto& [c, text] : controls) {
        Object& b = world_.createObject(std::string(kName) + " " + (c <= Control::View4 ? "view " + text : c == Control::Fast ? "fast" : c == Control::Crash ? "crash" : "back"), &root);
        place(b, c >= Control::Fast ? kWide : kButton);
        auto& img = b.addComponent<Image>();
        img.color = kIdle;
        img.raycastTarget = false;  // the run's own recorded taps pass through as they did
        label(b, text, Color::white());
        buttons_.emplace_back(c, b.weak_from_this());
    }
    showBar();
}

void ReplayViewer::showBar() {
    for (auto& [c, wb] : buttons_) {
        auto b = wb.lock();
        if (!b) continue;
        const bool chosen = (c <= Control::View4 && view_ && *view_ == int(c)) || (c == Control::Fast && fast_);
        if (auto* img = b->getComponent<Image>()) img->color = chosen ? kChosen : kIdle;
    }
}

void ReplayViewer::act(Control c) {
    switch (c) {
    case Control::View1:
    case Control::View2:
    case Control::View3:
    case Control::View4:
        // The chosen view again goes back to the run's own camera.
        if (view_ && *view_ == int(c))
            view_.reset();
        else
            view_ = int(c);
        tell();
        break;
    case Control::Fast:
        fast_ = !fast_;
        tell();
        break;
    case Control::Crash: {
        const auto& crash = player_->recording().crash;
        if (crash && *crash > player_->frame() + kLeadFrames) {
            skipTo(*crash - kLeadFrames);
            world_.graphics().showOverlay(words(Say::ReplaySkipping), kNoticeSeconds);
        } else {
            world_.graphics().showOverlay(crash ? words(Say::ReplayCrashAhead)
                                                : words(Say::ReplayNoCrash),
                                          kNoticeSeconds);
        }
        break;
    }
    case Control::Back: stopped_ = true; break;
    }
    showBar();
}

void ReplayViewer::afterFrame() {
    if (!active_) return;
    if (bar_.expired()) buildBar();
    for (const std::string& k : player_->liveKeys()) {
        if (k.size() == 1 && k[0] >= '1' && k[0] <= '4') {
            act(Control(k[0] - '1'));
        } else if (k == "0") {
            view_.reset();
            tell();
            showBar();
        } else if (k == "F") {
            act(Control::Fast);
        } else if (k == "C") {
            act(Control::Crash);
        } else if (k == "Escape") {
            act(Control::Back);
        }
    }
    // The bar's buttons: a press and a release on the same one.
    using K = Input::Event::Kind;
    const int sw = world_.graphics().width(), sh = world_.graphics().height();
    for (const Input::Event& e : player_->livePointer()) {
        std::optional<Control> under;
        for (auto& [c, wb] : buttons_)
            if (auto b = wb.lock(); b && rectContains(frameOf(*b, sw, sh).rect, e.p)) under = c;
        if (e.kind == K::PointerDown || e.kind == K::TouchDown) {
            pressed_ = under;
        } else {
            if (under && pressed_ == under) act(*under);
            pressed_.reset();
        }
    }
    // The frames skipped over are simulated, not drawn; the last one before the mark is drawn.
    world_.graphics().setDrawSkipped(player_->frame() + 1 < skipTo_);
}

bool ReplayViewer::skipping() const { return active_ && player_->frame() < skipTo_; }

bool ReplayViewer::hurrying() const { return active_ && (fast_ || skipping()); }

void ReplayViewer::tell() {
    const std::string view = view_ ? words(Say::ReplayView, {std::to_string(*view_ + 1)}) : words(Say::ReplayOwnView);
    const std::string line = words(Say::ReplayViewLine, {view, fast_ ? words(Say::ReplayFast, {std::to_string(kFastFactor)}) : ""});
    world_.graphics().showOverlay(line, kNoticeSeconds);
}

void ReplayViewer::placeCamera() {
    placed_ = false;
    if (!active_ || !view_ || GamePlayController::isGameEnded) return;
    BIKECamera* cam = BIKECamera::Static.get();
    if (!cam || !cam->targetTrans || size_t(*view_) >= cam->OffectTypes.size() || size_t(*view_) >= cam->camRotations.size()) return;
    Transform& t = cam->thisTransform ? *cam->thisTransform : cam->transform();
    savedPosition_ = t.position();
    savedRotation_ = t.rotation();
    const vec3 offset = cam->OffectTypes[size_t(*view_)];
    t.setEulerAngles(cam->camRotations[size_t(*view_)]);
    t.setPosition({offset.x, offset.y, cam->targetTrans->position().z + offset.z});
    placed_ = true;
}

void ReplayViewer::restoreCamera() {
    if (!placed_) return;
    placed_ = false;
    BIKECamera* cam = BIKECamera::Static.get();
    if (!cam) return;
    Transform& t = cam->thisTransform ? *cam->thisTransform : cam->transform();
    t.setPosition(savedPosition_);
    t.setRotation(savedRotation_);
}

// --- watching in the game's own window -----------------------------------------------------------

WatchInGame::WatchInGame(World& world, Recorder* recorder, SessionHost* host) : world_(world), recorder_(recorder), host_(host) {
    if (recorder_)
        GameDesign::watchReplay.add(this, [this] {
            // The session played again taps "watch replay" too: that tap is already answered.
            if (!player_) asked_ = true;
        });
}

WatchInGame::~WatchInGame() {
    GameDesign::watchReplay.removeOwner(this);
    if (player_) end();
}

float WatchInGame::beforeFrame(float dt) { return player_ ? player_->beforeFrame() : dt; }

bool WatchInGame::hurrying() const { return viewer_ && viewer_->hurrying(); }

void WatchInGame::afterFrame() {
    if (std::exchange(asked_, false) && !player_) begin();
    if (!player_) return;
    // Fast-forward and skipping run more recorded frames in the time of one.
    for (int k = 0;; ++k) {
        player_->afterFrame();
        viewer_->afterFrame();
        const Recording& rec = player_->recording();
        // Once the run has ended and its results are up, or when the player goes back, the rest
        // of the session (the results screen as it was left) runs by unseen.
        if (!skippedEnd_ && (viewer_->stopped() || (rec.runEnd && player_->frame() >= *rec.runEnd + kAfterEndFrames))) {
            skippedEnd_ = true;
            viewer_->skipTo(std::uint32_t(rec.frames.size()));
        }
        if (player_->done()) {
            end();
            return;
        }
        if (k + 1 >= viewer_->framesPerStep()) return;
        world_.frame(player_->beforeFrame());
    }
}

void WatchInGame::begin() {
    Recording session = recorder_->finish();
    if (!session.runStart) {
        world_.tellPlayer(words(Say::NoReplayKept));
        return;
    }
    expected_ = session.finalHash;
    skippedEnd_ = false;
    recorder_->pause();
    settingsFile_ = PlayerSettings::filePath();
    // The session starts over from its first frame, as a new game of the same seed does.
    world_.restart(session.seed);
    recorder_->restoreStartStatics();
    const std::int32_t scene = session.scene;
    player_ = std::make_unique<ReplayPlayer>(world_, std::move(session), host_);
    liveStore_ = player_->prepare();
    std::vector<SceneProblem> problems;
    if (!world_.scenes().loadBuildList(problems) || !world_.scenes().loadNow(scene, problems))
        world_.log().warning("the replay's scene " + std::to_string(scene) + " cannot be loaded");
    viewer_ = std::make_unique<ReplayViewer>(world_, player_.get(), true);
}

void WatchInGame::end() {
    viewer_.reset();
    const std::uint64_t h = stateHash(world_);
    if (h != expected_) world_.log().warning("the replay watched did not come back to the state it was started from");
    player_.reset();
    // The player's own saves come back: nothing seen in the replay was written to them.
    world_.swapStore(std::move(liveStore_));
    PlayerSettings::filePath() = settingsFile_;
    world_.graphics().setDrawSkipped(false);
    recorder_->resume();
}

}  // namespace ls
