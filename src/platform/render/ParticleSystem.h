// Particle systems: rate and bursts, lifetime, speed, size and colour over life, world or local
// space. With collision on, each struck object is reported to the behaviours on the particle
// system's own object (onParticleCollision). Simulated headless too (the gun's bullets are particles).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Random.h"

#include <cstdint>
#include <vector>

namespace ls {

class ParticleSystem : public Component {
    LS_COMPONENT(ParticleSystem)
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 1;           // seconds of emission per loop
    float rate = 10;              // particles per second while emitting
    int burst = 0;                // particles emitted at once when play starts
    float lifetime = 1;           // seconds
    float speed = 5;              // units per second along the emitter's +z (spread by `spread`)
    float spread = 15;            // cone half-angle, degrees
    float startSize = 0.5f, endSize = 0.1f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    vec3 gravity{0};
    bool worldSpace = true;
    bool collision = false;
    std::uint32_t collisionMask = ~0u;
    int maxParticles = 500;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    int particleCount() const { return int(flying_ ? ages_.size() - head_ : particles_.size()); }

    void onEnable() override;
    void onDisable() override;

    struct Particle {
        vec3 position;            // world space, or the emitter's local space when !worldSpace
        vec3 velocity;
        float age;
        float life;
    };
    /// Advances the particles by `dt` (called by the drawing service every fixed step). An effect
    /// system (no collision) emits `emissionShare` of its rate, bursts and cap (at least one
    /// particle of a burst or cap that has any); a colliding system always emits in full.
    void simulate(float dt, float emissionShare = 1);
    const std::vector<Particle>& particles() const {
        if (stale_) refreshFlights();
        return particles_;
    }

private:
    void emit(int count);
    float share_ = 1;  // of the emission, as of the last step
    // A system that strikes nothing is only ever looked at: each step ages its particles (so
    // deaths and counts fall on the same steps as a full update), while where they are is worked
    // out in closed form from their start and the step clock when someone looks.
    struct Flight {
        vec3 position, velocity;  // at emission
        double clock, area;       // the step clock's sums just before its first step
    };
    void simulateFlights(float dt);
    void beginFlights();
    void refreshFlights() const;
    void endFlights();
    void clearFlights();
    mutable std::vector<Particle> particles_;  // while flying, what particles() last showed
    // While flying, one entry each per particle from `head_` on, oldest first.
    std::vector<Flight> flights_;
    std::vector<float> ages_, lives_;
    size_t head_ = 0;
    // Ages. Particles born while flying all add the same step to the same start (0), so after m
    // steps of one length each has the age ageTable_[m]: its last step is known at birth and
    // nothing is touched per step. Those from `tabled_` on age by the table; the ones before
    // (from before a change of step length or gravity, or that outlive the table) carry their
    // own age in `ages_`, added to each step as they always were.
    std::vector<std::uint64_t> births_, deaths_;  // step counts: at birth, and the step it dies at
    std::vector<float> ageTable_{0.0f};           // ages after 0, 1, 2, … steps of tableStep_
    float tableStep_ = 0;
    std::uint64_t steps_ = 0;  // flight steps so far
    size_t tabled_ = 0;        // first particle aged by the table
    size_t timed_ = 0;         // first tabled particle whose death step is not worked out yet
    bool deathsInOrder_ = true;  // tabled particles die in their order (one lifetime)
    void untable();
    size_t tableSteps(float life);
    bool dead(size_t k) const { return k < tabled_ ? ages_[k] >= lives_[k] : deaths_[k] <= steps_; }
    bool flying_ = false;
    mutable bool stale_ = false;
    double clock_ = 0;  // seconds of steps since the flights' epoch
    double area_ = 0;   // the sum of step × clock after it: gravity's share of the distance
    vec3 flightGravity_{0};
    Random random_{0x9a71c1e5};  // its own source, so effects never shift the game's random draws
    bool playing_ = false;
    float emitAccumulator_ = 0;
    float elapsed_ = 0;
};

}  // namespace ls
