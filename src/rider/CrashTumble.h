// What a crash looks like beyond the rider's fall: the bike (its model, not its frozen body) is
// flung up, slides on along the side it falls to, rolling onto its flank and spinning, with sparks
// where it scrapes the road; the rider's legs leave with the upper body, which somersaults once on
// its way to the fall's end and comes down onto the road. Only the looks move: the bike's object,
// its colliders and the fall's own tweens of the upper body stay as the crash left them.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace ls {
class Transform;
class ParticleSystem;
}

class CrashTumble : public ls::Behaviour {
    LS_COMPONENT(CrashTumble)
public:
    ls::Ref<ls::Transform> bikeModel;     // the visible bike, a child of the bike object
    ls::Ref<ls::Transform> riderLower;    // the rider's legs: they go with the upper body
    ls::Ref<ls::ParticleSystem> slideSparks;  // looping sparks, kept where the bike scrapes
    float slideAhead = 13;     // metres the bike slides on along the road
    float slideAside = 3.4f;   // metres it slides towards the fall's side, clear of the vehicle hit
    float slideTime = 1.3f;    // seconds until it lies still
    float hop = 0.6f;          // metres the impact throws it up
    float roll = 82;           // degrees onto its flank
    float spin = 65;           // degrees of yaw while it slides
    float flightTime = 0.9f;   // seconds of the rider's somersault
    float arc = 2.2f;          // metres the rider rises above the fall's path at the top
    float landDrop = 1.5f;     // metres the rider comes down, from the fall's end height to the road

    void update() override;

    /// Seconds since the crash began; below 0 while riding.
    float elapsed() const { return started_ ? t_ : -1; }

private:
    ls::Ref<ls::Transform> tumble_;  // made at the crash inside the upper body: it somersaults
    bool started_ = false;
    float t_ = 0;
    float side_ = 1;
    void begin();
    void poseBike(float t);
    void poseRider(float t);
};
