#include "Autoplay.h"

#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Widgets.h"
#include "rider/NitrousIndicator.h"
#include "rider/playerBIKEControl.h"
#include "run/GamePlayController.h"
#include "hud/UIControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace {
// Every particle system under `o` (inactive objects too: they may wake without the tree changing).
void collectParticleSystems(ls::Object& o, std::vector<ls::ParticleSystem*>& out) {
    if (o.destroyed()) return;
    for (const auto& c : o.components())
        if (!c->destroyed() && c->type().isA(ls::ParticleSystem::staticType())) out.push_back(static_cast<ls::ParticleSystem*>(c.get()));
    for (ls::Object* child : o.children()) collectParticleSystems(*child, out);
}
}  // namespace

namespace {
// Tuning of the rider, in metres and seconds. The bike's sideways speed is 16 m/s at full tilt.
constexpr float kRoadHalf = 13.0f;        // widest x the rider aims for
constexpr float kBikeHalfWidth = 1.1f;    // half the bike's width plus a margin
constexpr float kBikeNose = 2.0f;         // from the bike's centre to its front wheel
constexpr float kLookAhead = 150.0f;      // traffic further ahead is ignored
constexpr float kHorizon = 4.0f;          // seconds; clearances are capped here
constexpr float kSteerGain = 0.25f;       // tilt per metre off the chosen line
constexpr float kCoinsAbove = 1.2f;       // seconds of clearance a line needs before coins count
constexpr float kCoinPull = 0.5f;         // score per coin right ahead on a line
constexpr float kNoviceLookAhead = 75.0f;  // a new player reads the road half as far ahead
constexpr float kNoviceTilt = 0.5f;       // and tilts the phone at most half way (8 m/s sideways)
constexpr float kBrakeBelow = 0.8f;       // seconds to impact on the chosen line
constexpr float kBrakeReleaseAbove = 1.4f;
constexpr float kNitroAbove = 3.6f;
constexpr float kNitroReleaseBelow = 2.4f;
constexpr int kPanelPause = 40;           // frames between two panel actions
constexpr float kBoxedIn = 1.3f;          // seconds: no line better than this, and the own line closing
constexpr float kFireUntil = 2.2f;        // seconds of clearance on the own line that end the burst
constexpr float kGunRange = 150.0f;       // metres the bullets carry

bool shown(const ls::Object* o) { return o && !o->destroyed() && o->activeInHierarchy(); }
}  // namespace

Autoplay::Autoplay(ls::World& world) : world_(world) {}

void Autoplay::beforeFrame() {
    ++frames_;
    peakObjects_ = std::max(peakObjects_, world_.objectCount());
    ls::Input& in = world_.input();

    // Finish last frame's presses and taps.
    for (auto& k : releaseNext_) in.releaseKey(k);
    releaseNext_.clear();
    if (tapping_) {
        in.pointerUp({tapX_, tapY_});
        tapping_ = false;
    }
    if (panelCooldown_ > 0) --panelCooldown_;

    // What the heads-up display shows.
    ls::Object* bike = world_.findWithTag("Player");
    if (bike && bike_.lock().get() != bike) {
        ++runs_;
        lastRun_ = {};
    }
    const int shownCoins = GamePlayController::collectedCoinsCounts;
    if (shownCoins > lastShownCoins_) {
        coins_ += shownCoins - lastShownCoins_;
        lastRun_.coins += shownCoins - lastShownCoins_;
    }
    lastShownCoins_ = shownCoins;
    const int shownDistance = GamePlayController::distanceTravelled;
    if (shownDistance > lastShownDistance_) {
        distance_ += shownDistance - lastShownDistance_;
        lastRun_.distance += shownDistance - lastShownDistance_;
    }
    lastShownDistance_ = shownDistance;
    if (GamePlayController::isGameEnded && !ended_) {
        ++crashes_;
        lastRun_.crashed = true;
    }
    ended_ = GamePlayController::isGameEnded;
    const UIControl* controls = UIControl::Static.get();
    const bool award = controls && shown(controls->messageParent.get());
    if (award && !awardShown_) {
        ++closeCalls_;
        ++lastRun_.closeCalls;
    }
    awardShown_ = award;

    if (bike && bike_.lock().get() != bike) {
        bike_ = bike->weak_from_this();
        lastBikeZ_ = bike->transform().position().z;
        bikeSpeed_ = 0;
        seen_.clear();
    }
    countCombat();
    handlePanels();
    if (randomInput_) mash();
    if (bike && bike->activeInHierarchy() && !GamePlayController::isGameEnded) {
        if (style_ == Style::Ride || style_ == Style::Novice)
            ride(*bike);
        else
            holdLine(*bike);
    } else {
        holdKey("DownArrow", false);
        holdKey("UpArrow", false);
        holdKey("F", false);
        in.setAcceleration({0, 0, -1});
    }
}

void Autoplay::setRandomInput(std::uint64_t seed) {
    randomInput_ = true;
    randomState_ = seed * 0x9E3779B97F4A7C15ull + 1;
}

void Autoplay::setStyle(Style style, float lineX) {
    style_ = style;
    lineX_ = lineX;
}

// No thought: the phone held level, or tilted just enough to keep one line.
void Autoplay::holdLine(ls::Object& bike) {
    float tilt = 0;
    if (style_ == Style::HoldLine) tilt = std::clamp((lineX_ - bike.transform().position().x) * kSteerGain, -1.0f, 1.0f);
    world_.input().setAcceleration({tilt, 0, -1});
}

std::uint32_t Autoplay::nextRandom() {
    // xorshift64*: small, fast and the same on every machine.
    randomState_ ^= randomState_ >> 12;
    randomState_ ^= randomState_ << 25;
    randomState_ ^= randomState_ >> 27;
    return std::uint32_t((randomState_ * 0x2545F4914F6CDD1Dull) >> 32);
}

void Autoplay::mash() {
    static const char* const kKeys[] = {"Escape", "Return", "Space", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
                                        "RightControl", "F", "M", "C", "H", "N", "A", "D", "G"};
    ls::Input& in = world_.input();
    const std::uint32_t r = nextRandom() % 100;
    if (r < 6) {
        pressOnce(kKeys[nextRandom() % (sizeof kKeys / sizeof kKeys[0])]);
        ++randomPresses_;
    } else if (r < 9 && !tapping_) {
        const float w = float(std::max(1, world_.graphics().width())), h = float(std::max(1, world_.graphics().height()));
        tapX_ = float(nextRandom() % 10000) / 10000.0f * w;
        tapY_ = float(nextRandom() % 10000) / 10000.0f * h;
        in.pointerMove({tapX_, tapY_});
        in.pointerDown({tapX_, tapY_});
        tapping_ = true;
        ++randomPresses_;
    } else if (r < 12) {
        const float jolt = (float(nextRandom() % 2001) - 1000.0f) / 1000.0f;
        in.setAcceleration({jolt, 0, -1});
    }
}

void Autoplay::countCombat() {
    const int helis = playerBIKEControl::TotalDestryedhelies;
    if (helis > lastShownHelicopters_) helicopters_ += helis - lastShownHelicopters_;
    lastShownHelicopters_ = helis;
    const int cars = playerBIKEControl::TotalDestryedcars;
    if (cars > lastShownVehicles_) vehiclesShot_ += cars - lastShownVehicles_;
    lastShownVehicles_ = cars;
    if (frames_ % 30 != 0) return;
    // Every particle system on an active object, as a find by type sees them.
    particleSystems_.refresh(world_, [](ls::Object& root, std::vector<ls::ParticleSystem*>& out) {
        collectParticleSystems(root, out);
    });
    size_t particles = 0;
    for (const auto& root : particleSystems_.roots)
        for (const ls::ParticleSystem* ps : root.found)
            if (!ps->destroyed() && !ps->object().destroyed() && ps->object().activeInHierarchy())
                particles += size_t(ps->particleCount());
    peakParticles_ = std::max(peakParticles_, particles);
    peakMissiles_ = std::max(peakMissiles_, world_.findObjectsWithTag("missile").size());
}

// The gun clears a way when the bike is boxed in behind traffic in its own line; missiles go as
// soon as the missile control shows (a helicopter in range).
void Autoplay::fight(float aheadClearance, float bestClearance) {
    const bool firing = held_["F"];
    bool target = false;
    const ls::vec3 p = bike_.lock() ? bike_.lock()->transform().position() : ls::vec3(0);
    for (const Obstacle& o : obstacles_)
        if (p.x > o.minX - kBikeHalfWidth && p.x < o.maxX + kBikeHalfWidth && o.minZ > p.z && o.minZ < p.z + kGunRange)
            target = true;
    const bool loaded = playerBIKEControl::bullets > 0;
    if (!firing && loaded && target && aheadClearance < kBoxedIn && bestClearance < kBoxedIn)
        holdKey("F", true);
    else if (firing && (!loaded || !target || aheadClearance > kFireUntil))
        holdKey("F", false);

    ls::Object* button = missileButton(world_);
    if (shown(button) && world_.time().timeScale == 1 && playerBIKEControl::MissilesAmmo >= 1) {
        pressOnce("M");
        ++missilePairs_;
    }
}

void Autoplay::handlePanels() {
    if (panelCooldown_ > 0 || tapping_) return;
    // What the panels show, found in hierarchy order as a find sees it (the bot only presses keys
    // and taps, which change nothing before the next frame): the 3D buttons by name, and whether a
    // button with a keyboard shortcut can be pressed. The objects that could answer are gathered
    // by one walk of the tree and looked at again only when the tree changes.
    panels_.refresh(world_, gatherPanelCandidates);
    ls::Object* named[2] = {nullptr, nullptr};
    bool shortcut = false;
    for (const auto& root : panels_.roots) {
        for (const PanelCandidate& c : root.found) {
            if (c.object->destroyed() || !c.object->activeInHierarchy()) continue;
            for (int k = 0; k < 2; ++k)
                if (!named[k] && c.named[k]) named[k] = c.object;
            if (!shortcut)
                for (const ls::Button* b : c.buttons)
                    if (!b->destroyed() && b->shortcutKey == "Return" && b->isInteractable()) shortcut = true;
        }
        if (named[0] && named[1] && shortcut) break;
    }
    // The pause menu and the results screen carry 3D buttons; tap them where they show on screen.
    for (ls::Object* o : named)
        if (shown(o) && tap(*o)) {
            panelCooldown_ = kPanelPause;
            return;
        }
    // Panels with a keyboard shortcut (the intro, the endless goal, the menus): press it.
    if (shortcut) {
        pressOnce("Return");
        panelCooldown_ = kPanelPause;
    }
}

template <class Found>
template <class Walk>
void Autoplay::PerRoot<Found>::refresh(const ls::World& world, Walk walk) {
    if (treeVersion == world.treeVersion()) return;
    treeVersion = world.treeVersion();
    std::unordered_map<const ls::Object*, Root*> known;
    for (Root& r : roots)
        if (auto root = r.root.lock()) known.emplace(root.get(), &r);
    std::vector<Root> now;
    now.reserve(world.roots().size());
    for (ls::Object* root : world.roots()) {
        if (root->destroyed()) continue;  // as a walk of the tree skips it
        if (auto it = known.find(root); it != known.end() && it->second->subtreeVersion == root->subtreeVersion()) {
            now.push_back(std::move(*it->second));
            continue;
        }
        Root r{root->weak_from_this(), root->subtreeVersion(), {}};
        walk(*root, r.found);
        now.push_back(std::move(r));
    }
    roots = std::move(now);
}

// Depth first, parents before children, as a find walks; inactive objects too: they may show
// later without the tree changing.
void Autoplay::gatherPanelCandidates(ls::Object& o, std::vector<PanelCandidate>& out) {
    if (o.destroyed()) return;
    PanelCandidate c{&o, {o.name() == "resume", o.name() == "PlayAgain"}, {}};
    for (const auto& comp : o.components())
        if (comp->type().isA(ls::Button::staticType())) c.buttons.push_back(static_cast<ls::Button*>(comp.get()));
    if (c.named[0] || c.named[1] || !c.buttons.empty()) out.push_back(std::move(c));
    for (ls::Object* child : o.children()) gatherPanelCandidates(*child, out);
}

bool Autoplay::tap(ls::Object& button) {
    const ls::vec3 p = button.transform().position();
    for (ls::Camera* cam : world_.findObjectsOfType<ls::Camera>()) {
        if (!cam->isActiveAndEnabled() || !(cam->cullingMask & (1u << button.layer()))) continue;
        const ls::vec3 s = cam->worldToScreenPoint(p);
        const ls::vec4 r = cam->pixelRect();
        if (s.z <= 0 || s.x < r.x || s.y < r.y || s.x > r.x + r.z || s.y > r.y + r.w) continue;
        ls::Input& in = world_.input();
        tapX_ = s.x;
        tapY_ = s.y;
        in.pointerMove({tapX_, tapY_});
        in.pointerDown({tapX_, tapY_});
        tapping_ = true;
        return true;
    }
    return false;
}

void Autoplay::holdKey(const std::string& key, bool down) {
    bool& h = held_[key];
    if (h == down) return;
    h = down;
    if (down)
        world_.input().pressKey(key);
    else
        world_.input().releaseKey(key);
}

void Autoplay::pressOnce(const std::string& key) {
    world_.input().pressKey(key);
    releaseNext_.push_back(key);
}

void Autoplay::trackTraffic(float dt) {
    for (auto& [ptr, s] : seen_) s.fresh = false;
    obstacles_.clear();
    for (ls::Object* o : world_.findObjectsWithTag("trafficCar")) {
        ls::BoxCollider* box = nullptr;
        for (ls::BoxCollider* c : o->getComponents<ls::BoxCollider>())
            if (!c->isTrigger && c->isActiveAndEnabled()) box = c;
        if (!box) continue;
        ls::vec3 mn, mx;
        box->worldBounds(mn, mx);
        const float z = o->transform().position().z;
        auto it = seen_.find(o);
        if (it == seen_.end() || it->second.object.lock().get() != o) {
            Seen s;
            s.object = o->weak_from_this();
            s.z = z;
            it = seen_.insert_or_assign(o, s).first;
        } else if (dt > 0) {
            // Eased, so one odd frame does not throw the estimate.
            const float v = (z - it->second.z) / dt;
            it->second.speed += (v - it->second.speed) * 0.3f;
            it->second.z = z;
        }
        it->second.fresh = true;
        obstacles_.push_back({mn.x, mx.x, mn.z, mx.z, it->second.speed});
    }
    for (auto it = seen_.begin(); it != seen_.end();)
        it = it->second.fresh ? std::next(it) : seen_.erase(it);
}

float Autoplay::lookAhead() const { return style_ == Style::Novice ? kNoviceLookAhead : kLookAhead; }

// Seconds until the bike, holding line x, reaches the first vehicle in its way (capped).
float Autoplay::clearance(float x, float halfWidth, float bikeZ, float bikeSpeed) const {
    float best = kHorizon;
    for (const Obstacle& o : obstacles_) {
        if (x < o.minX - halfWidth || x > o.maxX + halfWidth) continue;
        if (o.maxZ < bikeZ - kBikeNose - 0.5f || o.minZ > bikeZ + lookAhead()) continue;
        const float gap = o.minZ - (bikeZ + kBikeNose);
        if (gap <= 0) return 0;  // alongside
        const float closing = bikeSpeed - o.speed;
        if (closing <= 0.5f) continue;
        best = std::min(best, gap / closing);
    }
    return best;
}

void Autoplay::ride(ls::Object& bike) {
    const float dt = world_.time().deltaTime;
    const ls::vec3 p = bike.transform().position();
    if (dt > 0) {
        const float v = (p.z - lastBikeZ_) / dt;
        bikeSpeed_ += (v - bikeSpeed_) * 0.3f;
    }
    lastBikeZ_ = p.z;
    trackTraffic(dt);
    // Before the bike has moved (intro panel, first frames) plan with a typical riding speed.
    const float speed = std::max(bikeSpeed_, 30.0f);

    const bool novice = style_ == Style::Novice;
    // Coins on screen ahead pull the line towards them.
    std::vector<ls::vec3> coinsAhead;
    for (ls::Object* c : world_.findObjectsWithTag("coin")) {
        const ls::vec3 cp = c->transform().position();
        if (cp.z > p.z + 4 && cp.z < p.z + (novice ? 35 : 70)) coinsAhead.push_back(cp);
    }

    float bestX = targetX_, bestScore = -1e9f, currentScore = -1e9f;
    for (float x = -kRoadHalf; x <= kRoadHalf + 0.01f; x += 1.0f) {
        float score = clearance(x, kBikeHalfWidth, p.z, speed);
        // The way across: every line between here and there must stay open long enough to pass.
        const float step = x > p.x ? 1.0f : -1.0f;
        for (float xi = p.x; (x - xi) * step > 0; xi += step) {
            const float reach = std::abs(xi - p.x) / 16.0f;
            score = std::min(score, clearance(xi, kBikeHalfWidth, p.z, speed) + 0.3f - reach);
        }
        score -= 0.015f * std::abs(x - p.x);
        // Coins on an open line pull towards it, the nearer the harder, so the rider follows a
        // pattern from coin to coin; only those it can still reach sideways in time count.
        if (score > kCoinsAbove) {
            float gain = 0;
            for (const ls::vec3& cp : coinsAhead) {
                if (std::abs(cp.x - x) > 1.5f) continue;
                const float reachIn = (cp.z - p.z) / speed;
                if (std::abs(cp.x - p.x) > 16.0f * reachIn + 1.5f) continue;
                gain += std::exp(-(cp.z - p.z) / 25.0f);
            }
            score += kCoinPull * std::min(gain, 2.0f);
        }
        if (std::abs(x - targetX_) < 0.5f) currentScore = score;
        if (score > bestScore) {
            bestScore = score;
            bestX = x;
        }
    }
    // Hold the chosen line unless another is clearly better.
    if (bestScore > currentScore + 0.25f) targetX_ = bestX;

    ls::Input& in = world_.input();
    const float most = novice ? kNoviceTilt : 1.0f;
    tilt_ = std::clamp((targetX_ - p.x) * kSteerGain, -most, most);
    in.setAcceleration({tilt_, 0, -1});
    if (novice) return;

    const float ahead = clearance(p.x, kBikeHalfWidth * 0.8f, p.z, speed);
    const bool braking = held_["DownArrow"];
    if (!braking && ahead < kBrakeBelow && bestScore < kBrakeReleaseAbove)
        holdKey("DownArrow", true);
    else if (braking && (ahead > kBrakeReleaseAbove || bestScore > kBrakeReleaseAbove + 0.3f))
        holdKey("DownArrow", false);

    fight(ahead, bestScore);

    // Nitrous on open road, while the gauge shows some left.
    const bool boosting = held_["UpArrow"];
    const bool reserve = NitrousIndicator::NitrousCount > 5;
    if (!boosting && reserve && !held_["DownArrow"] && ahead >= kNitroAbove && std::abs(targetX_ - p.x) < 2)
        holdKey("UpArrow", true);
    else if (boosting && (ahead < kNitroReleaseBelow || !reserve || held_["DownArrow"]))
        holdKey("UpArrow", false);
}

std::string Autoplay::summary() const {
    // Every retry is a run of its own; the screenshot of a run shows the last one.
    char line[768];
    std::snprintf(line, sizeof line,
                  "autoplay: %d run%s; last run: distance %.0f m, coins %d, close calls %d, %s; over all runs: "
                  "%.1f s simulated, %lld frames, distance %.0f m, coins %d, close calls %d, crashes %d, "
                  "peak objects %zu, helicopters down %d, vehicles shot %d, missile pairs %d, peak particles %zu, "
                  "peak missiles %zu, random presses %llu",
                  runs_, runs_ == 1 ? "" : "s", lastRun_.distance, lastRun_.coins, lastRun_.closeCalls,
                  lastRun_.crashed ? "crashed" : "not crashed", world_.time().realtime, static_cast<long long>(frames_), distance_, coins_, closeCalls_, crashes_,
                  peakObjects_, helicopters_, vehiclesShot_, missilePairs_, peakParticles_, peakMissiles_,
                  static_cast<unsigned long long>(randomPresses_));
    return line;
}
