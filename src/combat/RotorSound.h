// The helicopter's rotor as the rider hears it: a looping beat on this object's audio source that
// grows from nothing as the helicopter comes within earshot and is loudest close by; once it is hit
// the rotor winds down, lower and lower, and falls silent.
#pragma once

#include "platform/Component.h"

class RotorSound : public ls::Behaviour {
    LS_COMPONENT(RotorSound)
public:
    float audibleFrom = 900;  // metres between helicopter and rider where the beat starts
    float loudest = 0.9f;     // volume with the helicopter overhead
    float windDown = 1.5f;    // seconds the rotor takes to fall silent once hit

    void onEnable() override;
    void update() override;

    /// The volume for a distance (metres) to the rider, before any winding down.
    float loudness(float distance) const;

private:
    float dying_ = 0;  // seconds since the hit; 0 while it flies
};
