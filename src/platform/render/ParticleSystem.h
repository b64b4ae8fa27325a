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
    int particleCount() const { return int(particles_.size()); }

    void onEnable() override;
    void onDisable() override;

    struct Particle {
        vec3 position;            // world space, or the emitter's local space when !worldSpace
        vec3 velocity;
        float age;
        float life;
    };
    /// Advances the particles by `dt` (called by the drawing service every fixed step).
    void simulate(float dt);
    const std::vector<Particle>& particles() const { return particles_; }

private:
    void emit(int count);
    std::vector<Particle> particles_;
    Random random_{0x9a71c1e5};  // its own source, so effects never shift the game's random draws
    bool playing_ = false;
    float emitAccumulator_ = 0;
    float elapsed_ = 0;
};

}  // namespace ls
