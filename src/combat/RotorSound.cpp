/*
 * Sets the volume and pitch of an audio source every unpaused frame from the rider's distance and
 * the time since the helicopter was hit. onEnable resets both the wind-down and the volume, and
 * update combines loudness with the wind-down factor.
 */
#include "combat/RotorSound.h"

#include "combat/Rotator.h"
#include "core/RunState.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

LS_REGISTER_COMPONENT(RotorSound, ls::Behaviour)

void RotorSound::reflect(ls::TypeBuilder<RotorSound>& t) {
    t.field("audibleFrom", &RotorSound::audibleFrom)
        .field("loudest", &RotorSound::loudest)
        .field("windDown", &RotorSound::windDown);
}

float RotorSound::loudness(float distance) const {
    // Guards the division below.
    if (!(audibleFrom > 0)) return 0;
    const float near = std::clamp(1 - distance / audibleFrom, 0.0f, 1.0f);
    // Squared falloff: with the defaults, 450 away gives 0.5, so 0.9 x 0.25 = 0.225.
    return loudest * near * near;  // heard faintly far off, swelling as it comes
}

void RotorSound::onEnable() {
    dying_ = 0;
    if (auto* source = object().getComponent<ls::AudioSource>()) source->volume = 0;
}

void RotorSound::update() {
    auto* source = object().getComponent<ls::AudioSource>();
    const float dt = world().time().deltaTime;
    if (!source || !(dt > 0)) return;  // paused: the global pause holds the sound
    const float distance = glm::length(transform().position() - RiderState::thisPosition);
    const Rotator* rotor = object().getComponent<Rotator>();
    if (!rotor && object().parent()) rotor = object().parent()->getComponent<Rotator>();
    if (rotor && rotor->isHeliDead) dying_ += dt;
    // Falls from 1 to 0: 0.75 seconds into a 1.5 second wind-down leaves 0.5, and pitch 0.775. A
    // windDown of zero silences at once.
    const float left = windDown > 0 ? std::clamp(1 - dying_ / windDown, 0.0f, 1.0f) : (dying_ > 0 ? 0.0f : 1.0f);
    source->volume = loudness(distance) * left;
    source->pitch = 0.55f + 0.45f * left;  // the blades slow as it goes down
}
