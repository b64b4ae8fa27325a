#include "ReplayViewer.h"

#include "Replay.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"
#include "rider/BIKECamera.h"
#include "run/GamePlayController.h"

#include <string>

namespace ls {

namespace {
constexpr float kNoticeSeconds = 2.5f;
}

ReplayViewer::ReplayViewer(World& world, Player* player, bool window) : world_(world), player_(player), active_(player && window) {
    if (!active_) return;
    // After visibility is decided and before drawing: the chosen view; after drawing: back again.
    world.addHook(FramePhase::Audio, [this](float) { placeCamera(); });
    world.addHook(FramePhase::Draw, [this](float) { restoreCamera(); });
    // A recording of a whole session shows its last run: what came before goes by unseen.
    if (const auto& start = player->recording().runStart; start && *start > 0) {
        skipTo_ = *start;
        world.graphics().setDrawSkipped(true);
    }
    world.graphics().showOverlay("replay: 1-4 camera view, F fast-forward, C skip to the crash, Esc stop", kNoticeSeconds * 2);
}

ReplayViewer::~ReplayViewer() { active_ = false; }

void ReplayViewer::afterFrame() {
    if (!active_) return;
    for (const std::string& k : player_->liveKeys()) {
        if (k.size() == 1 && k[0] >= '1' && k[0] <= '4') {
            view_ = k[0] - '1';
            tell();
        } else if (k == "0") {
            view_.reset();
            tell();
        } else if (k == "F") {
            fast_ = !fast_;
            tell();
        } else if (k == "C") {
            const auto& crash = player_->recording().crash;
            if (crash && *crash > player_->frame() + kLeadFrames) {
                skipTo_ = *crash - kLeadFrames;
                world_.graphics().showOverlay("replay: skipping to the crash", kNoticeSeconds);
            } else {
                world_.graphics().showOverlay(crash ? "replay: the crash is just ahead" : "replay: this run has no crash", kNoticeSeconds);
            }
        } else if (k == "Escape") {
            stopped_ = true;
        }
    }
    // The frames skipped over are simulated, not drawn; the last one before the mark is drawn.
    world_.graphics().setDrawSkipped(player_->frame() + 1 < skipTo_);
}

bool ReplayViewer::skipping() const { return active_ && player_->frame() < skipTo_; }

bool ReplayViewer::hurrying() const { return active_ && (fast_ || skipping()); }

void ReplayViewer::tell() {
    std::string line = "replay: " + (view_ ? "view " + std::to_string(*view_ + 1) : std::string("the run's own view"));
    if (fast_) line += ", fast-forward x" + std::to_string(kFastFactor);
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

}  // namespace ls
