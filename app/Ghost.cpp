#include "Ghost.h"

#include "Replay.h"

#include "core/PlayerSettings.h"
#include "core/RunSettings.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <cstdio>

namespace ls {

namespace {
constexpr int kUiLayer = 12;
const Color kGhostColour{0.55f, 0.85f, 1.0f, 0.35f};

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

Ghost::Ghost(World& world, std::string dir) : world_(world), dir_(std::move(dir)) {}

void Ghost::begin() {
    track_.clear();
    liveStartZ_.reset();
    movedAt_.reset();
    body_.reset();
    label_.reset();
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
    if (Object* canvas = world_.find("Canvas")) {
        Object& t = world_.createObject(std::string(kName) + " distance", canvas);
        t.setLayer(kUiLayer);
        auto& rt = t.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, 1};
        rt.anchoredPosition = {0, -92};
        rt.sizeDelta = {260, 24};
        auto& text = t.addComponent<Text>();
        text.fontSize = 18;
        text.color = Color{0.75f, 0.9f, 1.0f, 0.9f};
        label_ = t.weak_from_this();
    }
}

void Ghost::afterFrame(const Recorder& recorder) {
    const Recording& rec = recorder.recording();
    if (rec.runStart != runStart_) {
        runStart_ = rec.runStart;
        begin();
    }
    if (track_.empty() || !runStart_) return;
    Object* bike = world_.findWithTag("Player");
    if (!bike) return;
    auto body = body_.lock();
    if (!body || body->destroyed()) {
        build(*bike);
        body = body_.lock();
        if (!body) return;
    }
    const vec3 at = bike->transform().position();
    // Both rides are lined up from the frame in which the bike first moved.
    if (!liveStartZ_) liveStartZ_ = at.z;
    if (!movedAt_ && std::fabs(at.z - *liveStartZ_) > Recording::kMovedOff) movedAt_ = rec.frames.size() - 1;
    const size_t k = movedAt_ ? std::min(rec.frames.size() - 1 - *movedAt_, track_.size() - 1) : 0;
    body->transform().setPosition({track_[k].x, at.y, track_[k].y});
    if (auto label = label_.lock()) {
        const int ahead = int(std::lround(track_[k].y - at.z));
        char line[64];
        if (ahead == 0)
            std::snprintf(line, sizeof line, "best run: level");
        else
            std::snprintf(line, sizeof line, "best run: %d m %s", std::abs(ahead), ahead > 0 ? "ahead" : "behind");
        if (line != shown_) {
            shown_ = line;
            if (auto* text = label->getComponent<Text>()) text->text = line;
        }
    }
}

}  // namespace ls
