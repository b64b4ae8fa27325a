#include "Ghost.h"

#include "Replay.h"

#include "core/PlayerSettings.h"
#include "core/RunSettings.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "i18n/Texts.h"
#include "run/GamePlayController.h"

#include <cmath>
#include <cstdio>

namespace ls {

namespace {
constexpr int kUiLayer = 12;
constexpr int kLineOrder = 7;  // just above the heads-up display
const Color kGhostColour{0.55f, 0.85f, 1.0f, 0.35f};
// Closer than this to the player's bike, along the road and across it, the ghost would ride inside
// it: it is drawn this far to the side instead (metres).
constexpr float kOverlapAlong = 3.5f, kOverlapAcross = 1.2f;

// Placement is local to the parent, so place has to move only the root and the parts follow.
void addPart(World& world, Object& parent, const char* mesh, vec3 at, vec3 size, vec3 euler = vec3(0)) {
    Object& o = world.createObject(std::string(Ghost::kName) + " part", &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    o.transform().setLocalEulerAngles(euler);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = mesh;
    r.castShadows = false;
    Material& m = r.material();
    m.color = kGhostColour;
    m.transparent = true;
    m.unlit = true;
}
}  // namespace

Ghost::Ghost(World& world, std::string dir) : world_(world), dir_(std::move(dir)) {
    if (dir_.empty()) return;
    // The hook may outlive the ghost, so it holds a weak pointer instead of a bare this: once
    // self_ is gone, lock gives null and the hook does nothing.
    self_ = std::make_shared<Ghost*>(this);
    world.addHook(FramePhase::Audio, [self = std::weak_ptr<Ghost*>(self_)](float) {
        if (auto g = self.lock()) (*g)->place();
    });
}

void Ghost::begin() {
    track_.clear();
    liveStartZ_.reset();
    movedAt_.reset();
    body_.reset();
    label_.reset();
    line_.reset();
    shown_.clear();
    // The settings screen's switch holds from the next run on.
    if (dir_.empty() || !RunSettings::endless || !PlayerSettings::current().ghost) return;
    Recording best;
    std::string error;
    if (!best.load(keptReplayPath(dir_, "best", RunSettings::Environment, kEndlessMode), error)) return;
    track_ = best.track;
}

void Ghost::build(Object& bike) {
    Object& g = world_.createObject(kName);
    g.transform().setPosition(bike.transform().position());
    addPart(world_, g, "box", {0, 0.75f, 0}, {0.45f, 0.7f, 1.6f});
    addPart(world_, g, "sphere", {0, 1.45f, -0.1f}, {0.4f, 0.4f, 0.4f});
    addPart(world_, g, "cylinder", {0, 0.35f, 0.75f}, {0.7f, 0.15f, 0.7f}, {0, 0, 90});
    addPart(world_, g, "cylinder", {0, 0.35f, -0.75f}, {0.7f, 0.15f, 0.7f}, {0, 0, 90});
    body_ = g.weak_from_this();
    // The line has a canvas of its own, scaled as the heads-up display is, so it stays just under
    // the distance panel at every screen shape.
    Object& canvasObject = world_.createObject(std::string(kName) + " line");
    canvasObject.setLayer(kUiLayer);
    canvasObject.addComponent<RectTransform>();
    auto& canvas = canvasObject.addComponent<Canvas>();
    canvas.matchWidthOrHeight = 1;
    canvas.minAspect = 4.0f / 3.0f;
    canvas.sortingOrder = kLineOrder;
    Object& t = world_.createObject(std::string(kName) + " distance", &canvasObject);
    t.setLayer(kUiLayer);
    auto& rt = t.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 1};
    rt.anchoredPosition = {0, -92};
    rt.sizeDelta = {320, 30};
    // The heads-up display's outlined white, which reads over snow and sky alike.
    auto& text = t.addComponent<Text>();
    text.fontSize = 22;
    text.color = Color{1, 1, 1, 1};
    text.outlineColor = Color{0, 0, 0, 0.71f};
    text.outlineWidth = 3;
    text.raycastTarget = false;
    line_ = canvasObject.weak_from_this();
    label_ = t.weak_from_this();
}

void Ghost::afterFrame(const Recorder& recorder) {
    recorder_ = &recorder;
    const Recording& rec = recorder.recording();
    if (rec.runStart != runStart_) {
        runStart_ = rec.runStart;
        begin();
    }
    if (track_.empty() || !runStart_) return;
    Object* bike = world_.findWithTag("Player");
    if (!bike) return;
    auto body = body_.lock();
    // Built on the first frame that has a bike, and again if the object has been destroyed since.
    if (!body || body->destroyed()) build(*bike);
    const vec3 at = bike->transform().position();
    // Both rides are lined up from the frame in which the bike first moved.
    if (!liveStartZ_) liveStartZ_ = at.z;
    // The index of the newest recorded frame; moving either way along z counts.
    if (!movedAt_ && std::fabs(at.z - *liveStartZ_) > Recording::kMovedOff) movedAt_ = rec.frames.size() - 1;
}

void Ghost::place() {
    if (!recorder_ || track_.empty() || !movedAt_) return;
    auto body = body_.lock();
    Object* bike = world_.findWithTag("Player");
    if (!body || body->destroyed() || !bike) return;
    // Placed once the frame's riding is done and before it is drawn, so both are seen in step.
    const Recording& rec = recorder_->recording();
    const vec3 at = bike->transform().position();
    const size_t now = rec.frames.size() - 1;
    const size_t k = std::min(now > *movedAt_ ? now - *movedAt_ : 0, track_.size() - 1);
    float x = track_[k].x;
    if (std::fabs(track_[k].y - at.z) < kOverlapAlong && std::fabs(x - at.x) < kOverlapAcross) {
        // Level with the bike in its lane: beside it, on the ghost's own side (or towards the
        // middle of the road when both ride the same line).
        const float side = x != at.x ? (x > at.x ? 1.0f : -1.0f) : (at.x > 0 ? -1.0f : 1.0f);
        x = at.x + side * kOverlapAcross;
    }
    body->transform().setPosition({x, at.y, track_[k].y});
    // The line is the ride's: it goes while a menu (pause, settings, results) is over the ride.
    if (auto line = line_.lock()) line->setActive(world_.time().timeScale > 0 && !GamePlayController::isGameEnded);
    if (auto label = label_.lock()) {
        const int ahead = int(std::lround(track_[k].y - at.z));
        const bool zh = chineseInUse();
        // In the heads-up display's own unit, as its distance panel writes it.
        const std::string metres = say(Say::Metres, zh, {std::to_string(std::abs(ahead))});
        const std::string line = ahead == 0  ? say(Say::GhostEven, zh)
                                 : ahead > 0 ? say(Say::GhostAhead, zh, {metres})
                                             : say(Say::GhostBehind, zh, {metres});
        if (line != shown_) {
            shown_ = line;
            if (auto* text = label->getComponent<Text>()) text->text = line;
        }
    }
}

}  // namespace ls
