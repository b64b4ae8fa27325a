#include "Recorder.h"

#include "SessionHost.h"
#include "StateHash.h"
#include "core/PlayerSettings.h"
#include "core/RunSettings.h"
#include "platform/Config.h"
#include "platform/Object.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"
#include "hud/EndScoreDisplayer.h"
#include "run/GamePlayController.h"

#include <algorithm>
#include <cmath>

namespace ls {

Recorder::Recorder(World& world, std::int32_t scene, bool desktopHost, SessionHost* host) : world_(world), host_(host) {
    rec_.seed = world.options().seed;
    rec_.scene = scene;
    rec_.environment = RunSettings::Environment;
    rec_.level = RunSettings::CurrentLevel;
    rec_.quads = RunSettings::Quads;
    rec_.endless = RunSettings::endless;
    rec_.timed = RunSettings::timed;
    rec_.fuel = RunSettings::fuel;
    rec_.music = RunSettings::isMusic;
    rec_.preferences = RunSettings::Prefernces.substr(0, Recording::kMaxText);
    rec_.tiltSensitivity = world.input().tiltSensitivity;
    rec_.tiltNeutral = world.input().tiltNeutral;
    rec_.width = width_ = world.graphics().width();
    rec_.height = height_ = world.graphics().height();
    rec_.desktopHost = desktopHost;
    rec_.store = world.store().values();
    Config player;
    PlayerSettings::current().toConfig(player);
    for (auto& [k, v] : player.values()) rec_.settings[k] = v.substr(0, Recording::kMaxText);
    static Component receiver;  // static fields ignore the component they are handed
    for (const StaticField& f : staticFieldTable()) statics_.emplace_back(&f, f.field.get(receiver));
    listen();
    world.focusChanged.add(this, [this](FocusChange& c) {
        if (!paused_) focus_ = c.focused;
    });
    // Crashed, out of time or out of fuel: every run ends on the results screen.
    EndScoreDisplayer::showFullScreenAd.add(this, [this](Object*, const EventArgs&) {
        if (!paused_) resultsShown_ = true;
    });
}

void Recorder::listen() {
    if (host_) host_->recordInto(&rec_);
    world_.input().onFrameWritten = [this](Input::Written& w) {
        Recording::Frame f;
        f.dt = dt_;
        f.input = w;
        f.focus = std::exchange(focus_, std::nullopt);
        const int sw = world_.graphics().width(), sh = world_.graphics().height();
        if (sw != width_ || sh != height_) f.screen = std::make_pair(width_ = sw, height_ = sh);
        rec_.frames.push_back(std::move(f));
    };
}

void Recorder::pause() {
    paused_ = true;
    world_.input().onFrameWritten = nullptr;
    if (host_) host_->recordInto(nullptr);
}

void Recorder::resume() {
    paused_ = false;
    // The bike of the run watched is this run's bike: the run goes on, it does not begin.
    if (Object* found = world_.findWithTag("Player")) bike_ = found->weak_from_this();
    width_ = world_.graphics().width();
    height_ = world_.graphics().height();
    listen();
}

void Recorder::restoreStartStatics() const {
    static Component receiver;
    for (auto& [f, v] : statics_) f->field.set(receiver, v);
}

Recorder::~Recorder() {
    if (host_) host_->recordInto(nullptr);
    world_.input().onFrameWritten = nullptr;
    world_.focusChanged.removeOwner(this);
    EndScoreDisplayer::showFullScreenAd.removeOwner(this);
}

void Recorder::beforeFrame(float dt) { dt_ = dt; }

void Recorder::afterFrame() {
    if (paused_) return;
    // The rider is looked for only while there is none: a run's bike lives until its scene goes.
    std::shared_ptr<Object> held = bike_.lock();
    if (!held || held->destroyed()) {
        held.reset();
        if (Object* found = world_.findWithTag("Player")) {
            held = found->shared_from_this();
            bike_ = held;
            // A new rider: a run begins (its first frame is the one just run).
            rec_.runStart = std::uint32_t(rec_.frames.size() - 1);
            rec_.crash.reset();
            rec_.runEnd.reset();
            rec_.result = {};
            won_ = false;
            rec_.track.clear();
            bikeStartZ_ = held->transform().position().z;
        }
    }
    const Object* bike = held.get();
    if (bike) {
        const vec3 p = held->transform().position();
        if (!rec_.track.empty() || std::fabs(p.z - bikeStartZ_) > Recording::kMovedOff) rec_.track.push_back({p.x, p.z});
        rec_.result.distance = GamePlayController::distanceTravelled;
        rec_.result.coins = GamePlayController::collectedCoinsCounts;
        rec_.result.closeCalls = std::max(rec_.result.closeCalls, GamePlayController::CloseCalls);
    }
    if (GamePlayController::isGameEnded && !ended_ && bike) {
        rec_.crash = std::uint32_t(rec_.frames.size() - 1);
        rec_.result.crashed = true;
    }
    ended_ = GamePlayController::isGameEnded;
    // A level won ends its run too, on the level's own closing panel.
    // (Only a run under way: a new one shows the last one's coins until its first step.)
    if (bike && !won_ && !rec_.track.empty() && !RunSettings::endless && GamePlayController::target > 0 &&
        GamePlayController::collectedCoinsCounts >= GamePlayController::target) {
        won_ = true;
        rec_.result.won = true;
        resultsShown_ = true;
    }
    if (std::exchange(resultsShown_, false)) {
        endedNow_ = true;
        rec_.runEnd = std::uint32_t(rec_.frames.size() - 1);
    }
    if (!rec_.frames.empty() && rec_.frames.size() % rec_.checkpointEvery == 0) rec_.checkpoints.push_back(stateHash(world_));
}

void Recorder::placed(const std::string& prefab, vec3 at, const std::string& name) {
    if (paused_) return;
    rec_.placements.push_back({std::uint32_t(rec_.frames.size()), prefab, at, name});
}

Recording Recorder::finish() {
    Recording r = rec_;
    r.finalHash = stateHash(world_);
    r.quit = world_.quitRequested();
    return r;
}

}  // namespace ls
