/*
 * Turns the bike's speed along z and its nitrous state into engine and wind sound. While time
 * runs, update eases the stored pitch and levels towards fresh targets, then writes them to the
 * source on this object and the one on its "Wind" child. A missing source is skipped.
 */
#include "rider/RideSounds.h"

#include "platform/World.h"
#include "platform/SteadyMath.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "rider/playerBIKEControl.h"

#include <algorithm>
#include <cmath>

LS_REGISTER_COMPONENT(RideSounds, ls::Behaviour)

RideSounds* RideSounds::Static = nullptr;

void RideSounds::reflect(ls::TypeBuilder<RideSounds>& t) {
    t.field("cruiseSpeed", &RideSounds::cruiseSpeed)
        .field("topSpeed", &RideSounds::topSpeed)
        .field("engineVolume", &RideSounds::engineVolume)
        .field("windVolume", &RideSounds::windVolume)
        .field("response", &RideSounds::response)
        .op("whoosh", &RideSounds::whoosh);
}

void RideSounds::awake() { Static = this; }

void RideSounds::onDestroy() {
    // Clears only its own registration, so a newer instance that has already taken Static keeps
    // it.
    if (Static == this) Static = nullptr;
}

float RideSounds::enginePitch(float speed, bool nitrous) const {
    float f = cruiseSpeed > 0 ? std::clamp(std::abs(speed) / cruiseSpeed, 0.0f, 1.0f) : 0.0f;
    // With cruiseSpeed 45: 0.75 at rest, 1.125 at 22.5, 1.5 from 45 up; nitrous adds 0.25 to each.
    return 0.75f + 0.75f * f + (nitrous ? 0.25f : 0.0f);
}

float RideSounds::windLoudness(float speed) const {
    float f = topSpeed > 0 ? std::clamp(std::abs(speed) / topSpeed, 0.0f, 1.0f) : 0.0f;
    // f to the power 1.5 holds the wind back at low speed: by default, 55 gives 0.4 × 0.354, about
    // 0.14.
    return windVolume * f * std::sqrt(f);
}

ls::AudioSource* RideSounds::source(const char* child) const {
    ls::Object* o = object().findChild(child);
    return o ? o->getComponent<ls::AudioSource>() : nullptr;
}

void RideSounds::update() {
    float dt = world().time().deltaTime;
    if (!(dt > 0)) return;  // paused: keep the last note
    float speed = 0;
    if (auto* body = object().getComponent<ls::Rigidbody>()) speed = std::abs(body->velocity().z);
    bool nitrous = playerBIKEControl::isDoubleSpeed > 1;
    float k = 1 - ls::steady::exp(-response * dt);
    float f = cruiseSpeed > 0 ? std::clamp(speed / cruiseSpeed, 0.0f, 1.0f) : 0.0f;
    pitch_ += (enginePitch(speed, nitrous) - pitch_) * k;
    engineLevel_ += (engineVolume * (0.55f + 0.45f * f) * (nitrous ? 1.15f : 1.0f) - engineLevel_) * k;
    windLevel_ += (windLoudness(speed) - windLevel_) * k;
    if (auto* engine = object().getComponent<ls::AudioSource>()) {
        engine->pitch = pitch_;
        // The nitrous factor of 1.15 can lift the level past 1 once engineVolume exceeds about
        // 0.87; only the output is capped.
        engine->volume = std::min(engineLevel_, 1.0f);
    }
    if (auto* wind = source("Wind")) wind->volume = windLevel_;
}

void RideSounds::whoosh() {
    if (auto* s = source("Whoosh")) s->play();
}
