#include "platform/render/ParticleSystem.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Graphics.h"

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

void ParticleSystem::play() {
    playing_ = true;
    elapsed_ = 0;
    emitAccumulator_ = 0;
    emit(burst);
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
}

void ParticleSystem::emit(int count) {
    count = std::min(count, maxParticles - int(particles_.size()));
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
        particles_.push_back({origin, dir * speed, 0, lifetime});
    }
}

void ParticleSystem::simulate(float dt) {
    if (playing_) {
        elapsed_ += dt;
        if (!looping && elapsed_ > duration) {
            playing_ = false;
        } else {
            if (looping && duration > 0 && elapsed_ > duration) {
                elapsed_ -= duration;
                emit(burst);
            }
            emitAccumulator_ += rate * dt;
            int n = int(emitAccumulator_);
            emitAccumulator_ -= float(n);
            emit(n);
        }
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

}  // namespace ls
