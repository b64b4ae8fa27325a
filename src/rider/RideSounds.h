// How the ride sounds as it goes: the engine's pitch and loudness follow the bike's speed and rise
// again under nitrous, the wind grows with speed, and a close pass past a car whooshes.
#pragma once

#include "platform/Component.h"

namespace ls {
class AudioSource;
}

class RideSounds : public ls::Behaviour {
    LS_COMPONENT(RideSounds)
public:
    static RideSounds* Static;

    float cruiseSpeed = 45;     // m/s where the engine reaches its top note without nitrous
    float topSpeed = 110;       // m/s where the wind is loudest
    float engineVolume = 0.5f;  // at full speed; idle is a little over half of it
    float windVolume = 0.4f;
    float response = 6;         // 1/s: how quickly pitch and loudness follow the speed

    void awake() override;
    void onDestroy() override;
    void update() override;
    /// The whoosh of a close pass.
    void whoosh();

    /// The engine's pitch for a speed (m/s) with or without nitrous; also used by tests.
    float enginePitch(float speed, bool nitrous) const;
    /// The wind's loudness for a speed (m/s).
    float windLoudness(float speed) const;

private:
    float pitch_ = 0.75f, engineLevel_ = 0, windLevel_ = 0;
    ls::AudioSource* source(const char* child) const;
};
