// The clocks of one world. All values in seconds.
#pragma once

#include <cstdint>

namespace ls {

struct Time {
    float deltaTime = 0;            // this frame, scaled by timeScale (0 while paused)
    float unscaledDeltaTime = 0;    // this frame, real
    float timeScale = 1;            // 0 pauses; slow motion below 1
    float fixedDeltaTime = 0.02f;   // physics step length; read before every step
    float maximumDeltaTime = 1.0f / 3.0f;  // a stall is clamped so nothing teleports
    double time = 0;                // scaled seconds since the world started
    double realtime = 0;            // real seconds since the world started
    double fixedTime = 0;           // scaled seconds simulated by physics steps
    std::int64_t frameCount = 0;
    bool inFixedStep = false;       // true while fixedUpdate and physics run
};

}  // namespace ls
