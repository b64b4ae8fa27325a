#include "platform/render/ParticleSystem.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Graphics.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ls {

LS_REGISTER_COMPONENT(ParticleSystem, Component)
void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("spread", &ParticleSystem::spread)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravity", &ParticleSystem::gravity)
        .field("worldSpace", &ParticleSystem::worldSpace)
        .field("collision", &ParticleSystem::collision)
        .field("collisionMask", &ParticleSystem::collisionMask)
        .field("maxParticles", &ParticleSystem::maxParticles);
    t.op("Play", &ParticleSystem::play).op("Stop", &ParticleSystem::stop);
}

namespace {
float effectShare(bool collision, float share) {
    return collision || !std::isfinite(share) ? 1.0f : std::clamp(share, 0.0f, 4.0f);
}
}  // namespace

void ParticleSystem::play() {
    share_ = effectShare(collision, world().graphics().options().particleEmission);
    playing_ = true;
    elapsed_ = 0;
    emitAccumulator_ = 0;
    emit(burst > 0 ? std::max(1, int(std::lround(float(burst) * share_))) : 0);
}

// Emission stops; particles already out live their lives.
void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::onEnable() {
    world().graphics().add(*this);
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    world().graphics().remove(*this);
    playing_ = false;
    particles_.clear();
    clearFlights();
}

void ParticleSystem::emit(int count) {
    const int cap = maxParticles > 0 ? std::max(1, int(std::lround(float(maxParticles) * share_))) : 0;
    count = std::min(count, cap - particleCount());
    if (count <= 0) return;
    quat rot = worldSpace ? transform().rotation() : quat(1, 0, 0, 0);
    vec3 origin = worldSpace ? transform().position() : vec3(0);
    float cosMax = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    for (int k = 0; k < count; ++k) {
        // Uniform over the cone's cap around +z.
        float z = 1 - random_.value() * (1 - cosMax);
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        float a = random_.range(0.0f, 6.2831853f);
        vec3 dir = rot * vec3(r * std::cos(a), r * std::sin(a), z);
        if (flying_) {
            flights_.push_back({origin, dir * speed, clock_, area_});
            ages_.push_back(0);
            lives_.push_back(lifetime);
            births_.push_back(steps_);
            deaths_.push_back(0);  // worked out at the next step
            stale_ = true;
        } else {
            particles_.push_back({origin, dir * speed, 0, lifetime});
        }
    }
}

void ParticleSystem::simulate(float dt, float emissionShare) {
    share_ = effectShare(collision, emissionShare);
    if (!collision && !flying_) beginFlights();
    if (collision && flying_) endFlights();
    // An empty system starts its step clock afresh, so the sums stay small in a long ride.
    if (flying_ && particleCount() == 0) {
        clearFlights();
        clock_ = area_ = 0;
        stale_ = true;  // what particles() shows empties too
    }
    if (playing_) {
        elapsed_ += dt;
        if (!looping && elapsed_ > duration) {
            playing_ = false;
        } else {
            if (looping && duration > 0 && elapsed_ > duration) {
                elapsed_ -= duration;
                emit(burst > 0 ? std::max(1, int(std::lround(float(burst) * share_))) : 0);
            }
            emitAccumulator_ += rate * share_ * dt;
            int n = int(emitAccumulator_);
            emitAccumulator_ -= float(n);
            emit(n);
        }
    }
    if (flying_) {
        if (particleCount() > 0) simulateFlights(dt);
        return;
    }
    if (particles_.empty()) return;

    glm::mat4 toWorld = worldSpace ? glm::mat4(1) : transform().localToWorld();
    std::vector<Object*> struck;
    size_t kept = 0;
    for (size_t k = 0; k < particles_.size(); ++k) {
        Particle p = particles_[k];
        p.age += dt;
        if (p.age >= p.life) continue;
        p.velocity += gravity * dt;
        vec3 next = p.position + p.velocity * dt;
        if (collision) {
            vec3 from = vec3(toWorld * vec4(p.position, 1)), to = vec3(toWorld * vec4(next, 1));
            if (auto hit = world().physics().sweepPoint(from, to, collisionMask)) {
                if (hit->object) struck.push_back(hit->object);
                continue;
            }
        }
        p.position = next;
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    // Told after the walk: a handler may play, stop or disable this very system.
    for (Object* o : struck)
        if (!o->destroyed())
            world().forEachBehaviour(object(), [o](Behaviour& b) { b.onParticleCollision(*o); });
}

// Each step: v += g·dt, then p += v·dt. Over steps dt_i after emission that sums to
//   v = v0 + g·Δ,  p = p0 + v0·Δ + g·Σ dt_i·(C_i − C0),  Δ = Σ dt_i,
// where C_i is the step clock after step i; Σ dt_i·C_i is `area_`.
void ParticleSystem::beginFlights() {
    if (flying_) refreshFlights();
    clearFlights();
    for (const Particle& p : particles_) {
        flights_.push_back({p.position, p.velocity, clock_, area_});
        ages_.push_back(p.age);
        lives_.push_back(p.life);
        births_.push_back(0);
        deaths_.push_back(0);
    }
    tabled_ = timed_ = ages_.size();  // each carries its own age
    flightGravity_ = gravity;
    flying_ = true;
}

void ParticleSystem::endFlights() {
    refreshFlights();
    clearFlights();
    flying_ = false;
}

void ParticleSystem::clearFlights() {
    flights_.clear();
    ages_.clear();
    lives_.clear();
    births_.clear();
    deaths_.clear();
    head_ = tabled_ = timed_ = 0;
    deathsInOrder_ = true;
    stale_ = false;
}

void ParticleSystem::refreshFlights() const {
    if (!stale_) return;
    stale_ = false;
    particles_.resize(ages_.size() - head_);
    for (size_t k = head_; k < ages_.size(); ++k) {
        const Flight& f = flights_[k];
        const double span = clock_ - f.clock;
        const double fall = (area_ - f.area) - f.clock * span;
        Particle& p = particles_[k - head_];
        p.velocity = f.velocity + flightGravity_ * float(span);
        p.position = f.position + f.velocity * float(span) + flightGravity_ * float(fall);
        p.age = k < tabled_ ? ages_[k] : ageTable_[size_t(steps_ - births_[k])];
        p.life = lives_[k];
    }
}

namespace {
// Longest table kept (steps of life); a particle that lives longer carries its own age.
constexpr size_t kMaxTableSteps = size_t(1) << 15;
}  // namespace

// The tabled particles take their ages from the table from now on.
void ParticleSystem::untable() {
    for (size_t k = tabled_; k < ages_.size(); ++k) ages_[k] = ageTable_[size_t(steps_ - births_[k])];
    tabled_ = timed_ = ages_.size();
    deathsInOrder_ = true;
}

// The first step m >= 1 at which a particle of this life is dead (ageTable_[m] >= life), growing
// the table to it; 0 when the table cannot tell (a life it never reaches).
size_t ParticleSystem::tableSteps(float life) {
    if (std::isnan(life)) return 0;
    if (ageTable_.size() < 2) ageTable_.push_back(ageTable_.back() + tableStep_);
    while (ageTable_.back() < life) {
        const float next = ageTable_.back() + tableStep_;
        if (next == ageTable_.back() || ageTable_.size() >= kMaxTableSteps) return 0;
        ageTable_.push_back(next);
    }
    return size_t(std::lower_bound(ageTable_.begin() + 1, ageTable_.end(), life) - ageTable_.begin());
}

void ParticleSystem::simulateFlights(float dt) {
    // The sums hold one gravity; a new one takes over from where the particles are now.
    if (gravity != flightGravity_) beginFlights();
    clock_ += double(dt);
    area_ += double(dt) * clock_;
    stale_ = true;
    const size_t n = ages_.size();

    // The table holds one step length (positive and finite); another one ages each particle itself.
    const bool tableable = dt > 0 && std::isfinite(dt);
    if (!tableable || std::bit_cast<std::uint32_t>(dt) != std::bit_cast<std::uint32_t>(tableStep_)) {
        untable();
        if (tableable) {
            tableStep_ = dt;
            ageTable_.assign(1, 0.0f);
        }
    }
    // The step each particle born since the last one dies at.
    for (size_t k = timed_; k < n; ++k) {
        const size_t m = tableSteps(lives_[k]);
        if (m == 0) {
            untable();
            break;
        }
        deaths_[k] = births_[k] + m;
        if (k > tabled_ && deaths_[k] < deaths_[k - 1]) deathsInOrder_ = false;
    }
    timed_ = n;
    ++steps_;

    float* age = ages_.data();
    const float* life = lives_.data();
    size_t gone = 0;
    for (size_t k = head_; k < tabled_; ++k) {
        age[k] += dt;
        gone += age[k] >= life[k] ? 1 : 0;
    }
    if (deathsInOrder_) {
        for (size_t k = tabled_; k < n && deaths_[k] <= steps_; ++k) ++gone;
    } else {
        for (size_t k = tabled_; k < n; ++k) gone += deaths_[k] <= steps_ ? 1 : 0;
    }
    if (gone == 0) return;
    // With one lifetime the oldest go first: step past them. Otherwise close the gaps.
    size_t front = head_;
    while (front < n && dead(front)) ++front;
    if (front - head_ == gone) {
        head_ = front;
        tabled_ = std::max(tabled_, head_);
    } else {
        size_t kept = head_, keptOwn = head_;
        for (size_t k = head_; k < n; ++k) {
            if (dead(k)) continue;
            if (k < tabled_) ++keptOwn;
            ages_[kept] = ages_[k];
            lives_[kept] = lives_[k];
            flights_[kept] = flights_[k];
            births_[kept] = births_[k];
            deaths_[kept] = deaths_[k];
            ++kept;
        }
        ages_.resize(kept);
        lives_.resize(kept);
        flights_.resize(kept);
        births_.resize(kept);
        deaths_.resize(kept);
        tabled_ = keptOwn;
    }
    timed_ = ages_.size();
    // Drop the spent front now and then, so the lists do not grow.
    if (head_ >= 64 && head_ * 2 >= ages_.size()) {
        const auto spent = std::ptrdiff_t(head_);
        ages_.erase(ages_.begin(), ages_.begin() + spent);
        lives_.erase(lives_.begin(), lives_.begin() + spent);
        flights_.erase(flights_.begin(), flights_.begin() + spent);
        births_.erase(births_.begin(), births_.begin() + spent);
        deaths_.erase(deaths_.begin(), deaths_.begin() + spent);
        tabled_ -= head_;
        timed_ -= head_;
        head_ = 0;
    }
}

}  // namespace ls
