#include "platform/render/ParticleSystem.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Graphics.h"

#include <algorithm>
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
    }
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
    head_ = 0;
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
        p.age = ages_[k];
        p.life = lives_[k];
    }
}

void ParticleSystem::simulateFlights(float dt) {
    // The sums hold one gravity; a new one takes over from where the particles are now.
    if (gravity != flightGravity_) beginFlights();
    clock_ += double(dt);
    area_ += double(dt) * clock_;
    stale_ = true;
    const size_t n = ages_.size();
    float* age = ages_.data();
    const float* life = lives_.data();
    size_t dead = 0;
    for (size_t k = head_; k < n; ++k) {
        age[k] += dt;
        dead += age[k] >= life[k] ? 1 : 0;
    }
    if (dead == 0) return;
    // With one lifetime the oldest go first: step past them. Otherwise close the gaps.
    size_t front = head_;
    while (front < n && age[front] >= life[front]) ++front;
    if (front - head_ == dead) {
        head_ = front;
    } else {
        size_t kept = head_;
        for (size_t k = head_; k < n; ++k) {
            if (age[k] >= life[k]) continue;
            ages_[kept] = ages_[k];
            lives_[kept] = lives_[k];
            flights_[kept] = flights_[k];
            ++kept;
        }
        ages_.resize(kept);
        lives_.resize(kept);
        flights_.resize(kept);
    }
    // Drop the spent front now and then, so the lists do not grow.
    if (head_ >= 64 && head_ * 2 >= ages_.size()) {
        ages_.erase(ages_.begin(), ages_.begin() + std::ptrdiff_t(head_));
        lives_.erase(lives_.begin(), lives_.begin() + std::ptrdiff_t(head_));
        flights_.erase(flights_.begin(), flights_.begin() + std::ptrdiff_t(head_));
        head_ = 0;
    }
}

}  // namespace ls
