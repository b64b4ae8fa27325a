#include "ReplayPlayer.h"

#include "SessionHost.h"
#include "StateHash.h"
#include "core/PlayerSettings.h"
#include "core/RunSettings.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Graphics.h"
#include "platform/scene/SceneManager.h"

namespace ls {

ReplayPlayer::ReplayPlayer(World& world, Recording rec, SessionHost* host) : world_(world), rec_(std::move(rec)), host_(host) {
    using K = Input::Event::Kind;
    world.input().onFrameWritten = [this](Input::Written& w) {
        liveKeys_.clear();
        livePointer_.clear();
        for (auto& e : w.events) {
            if (e.kind == K::KeyDown) liveKeys_.push_back(e.key);
            if (e.kind == K::PointerDown || e.kind == K::PointerUp || e.kind == K::TouchDown || e.kind == K::TouchUp)
                livePointer_.push_back(e);
        }
        if (next_ == 0 || next_ > rec_.frames.size()) return;
        w = rec_.frames[next_ - 1].input;
    };
    // The viewer's own window losing focus must not pause the run being shown: only the focus
    // changes that were recorded count.
    world.focusChanged.add(this, [this](FocusChange& c) {
        if (!replaying_) c.handled = true;
    });
}

ReplayPlayer::~ReplayPlayer() {
    if (host_) host_->playBack(nullptr, nullptr);
    world_.input().onFrameWritten = nullptr;
    world_.focusChanged.removeOwner(this);
}

std::unique_ptr<SettingsStore> ReplayPlayer::prepare() {
    if (host_) host_->playBack(&rec_, [this] { return std::uint32_t(next_ == 0 ? 0 : next_ - 1); });
    RunSettings::Environment = rec_.environment;
    RunSettings::CurrentLevel = rec_.level;
    RunSettings::Quads = rec_.quads;
    RunSettings::endless = rec_.endless;
    RunSettings::timed = rec_.timed;
    RunSettings::fuel = rec_.fuel;
    RunSettings::isMusic = rec_.music;
    RunSettings::Prefernces = rec_.preferences;
    // The recorded player settings hold for the replay only: nothing is saved.
    Config player;
    for (auto& [k, v] : rec_.settings) player.set(k, v);
    PlayerSettings::current() = PlayerSettings::fromConfig(player);
    PlayerSettings::filePath().clear();
    PlayerSettings::current().apply(world_);
    world_.input().tiltSensitivity = rec_.tiltSensitivity;
    world_.input().tiltNeutral = rec_.tiltNeutral;
    std::unique_ptr<SettingsStore> was = world_.swapStore(SettingsStore::inMemory());
    for (auto& [k, v] : rec_.store) world_.store().SetInt(k, v);
    resizeTo(rec_.width, rec_.height);
    return was;
}

void ReplayPlayer::resizeTo(int w, int h) {
    // A window already of that size is left alone: its pixels and its size on the desktop differ
    // on a high-density screen, and asking again would change it.
    Graphics& g = world_.graphics();
    if (g.width() != w || g.height() != h) g.resize(w, h);
}

Object* placePrefab(World& world, const std::string& prefab, vec3 at, const std::string& name, std::string& error) {
    std::vector<SceneProblem> problems;
    Template t = world.scenes().prefab(prefab, &problems);
    if (!t.valid()) {
        error = "no prefab " + prefab + (problems.empty() ? "" : " (" + problems.front().toString() + ")");
        return nullptr;
    }
    Object* made = world.instantiate(t);
    if (!made) {
        error = prefab + " could not be made";
        return nullptr;
    }
    made->transform().setPosition(at);
    if (!name.empty()) made->setName(name);
    return made;
}

void ReplayPlayer::placeBefore(size_t frame) {
    for (; placed_ < rec_.placements.size() && rec_.placements[placed_].frame <= frame; ++placed_) {
        const Recording::Placement& p = rec_.placements[placed_];
        std::string error;
        if (!placePrefab(world_, p.prefab, p.at, p.name, error)) world_.log().warning("replay: the placed object is missing: " + error);
    }
}

float ReplayPlayer::beforeFrame() {
    // A quit standing before the frame is the viewer's (the window closed), not the run's.
    quitBefore_ = world_.quitRequested();
    if (next_ == 0) placeBefore(0);
    const Recording::Frame& f = rec_.frames[next_++];
    if (f.screen) resizeTo(f.screen->first, f.screen->second);
    if (f.focus) {
        replaying_ = true;
        world_.setApplicationFocus(*f.focus);
        replaying_ = false;
    }
    return f.dt;
}

void ReplayPlayer::afterFrame() {
    if (checked_ == next_) return;
    checked_ = next_;
    if (world_.quitRequested() && !quitBefore_) {
        runQuit_ = true;
        world_.withdrawQuit();
    }
    world_.input().takeRumble();
    const std::uint32_t every = rec_.checkpointEvery;
    if (!drift_ && next_ % every == 0 && next_ / every <= rec_.checkpoints.size()) {
        const std::uint64_t recorded = rec_.checkpoints[next_ / every - 1];
        if (const std::uint64_t h = stateHash(world_); h != recorded) drift_ = Drift{std::uint32_t(next_ - 1), h, recorded};
    }
    // What was placed between this frame and the next (or after the last) comes after the hash
    // of this one, as it did in the recorded run.
    placeBefore(next_);
}

bool ReplayPlayer::sameAsRecorded(std::uint64_t finalState) const {
    return done() && !drift_ && finalState == rec_.finalHash && runQuit_ == rec_.quit;
}

}  // namespace ls
