/*
 * Drives the intensity of the light on its own object. Start launches four routines side by side,
 * and each ends at once if its setting is off; they act mostly by changing the flags and rate that
 * update reads every frame. Update then flickers, fades or holds the light, with the flicker
 * taking precedence over a hold.
 */
#include "world/Lighting.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Light.h"

#include <algorithm>

LS_REGISTER_COMPONENT(Lighting, ls::Behaviour)

void Lighting::reflect(ls::TypeBuilder<Lighting>& t) {
    t.field("lighting", &Lighting::lighting)
        .field("flashFlg", &Lighting::flashFlg)
        .field("flashTimer", &Lighting::flashTimer)
        .field("lightKeepFlg", &Lighting::lightKeepFlg)
        .field("revOnTime", &Lighting::revOnTime)
        .field("keepOnTime", &Lighting::keepOnTime)
        .field("keepTime", &Lighting::keepTime)
        .field("flashingFlg", &Lighting::flashingFlg)
        .field("minLight", &Lighting::minLight)
        .field("maxLight", &Lighting::maxLight)
        .field("lightOffFlg", &Lighting::lightOffFlg)
        .field("flashingOff", &Lighting::flashingOff)
        .field("flashingOffPower", &Lighting::flashingOffPower)
        .field("flashingOffIntensity", &Lighting::flashingOffIntensity);
}

void Lighting::start() {
    lightPower = object().getComponent<ls::Light>();
    if (!lightPower) return;
    startRoutine(flash());
    startRoutine(reverse());
    startRoutine(hold());
    startRoutine(endFlicker());
}

ls::Routine Lighting::flash() {
    if (!flashFlg) co_return;
    lightPower->setEnabled(false);
    co_await ls::wait(flashTimer);
    lightPower->setEnabled(true);
}

ls::Routine Lighting::reverse() {
    if (revOnTime <= 0) co_return;
    co_await ls::wait(revOnTime);
    lighting = -lighting;
}

ls::Routine Lighting::hold() {
    if (keepOnTime <= 0) co_return;
    co_await ls::wait(keepOnTime);
    lightKeepFlg = true;
}

ls::Routine Lighting::endFlicker() {
    if (flashingOff <= 0) co_return;
    co_await ls::wait(flashingOff);
    flashingFlg = false;
    if (flashingOffPower > 0) {
        lightPower->intensity = flashingOffIntensity;
        // Replaces the rate outright: a reversal that ran earlier is lost, while one that runs
        // later negates this new value.
        lighting = flashingOffPower;
    }
}

void Lighting::update() {
    if (!lightPower) return;
    const float dt = world().time().deltaTime;
    const float d = lighting * dt;
    float& intensity = lightPower->intensity;
    if (flashingFlg) {
        if (lightOffFlg) {
            intensity -= d;
            if (intensity <= minLight) lightOffFlg = false;
        } else {
            intensity += d;
            // The bound is tested after the step, so intensity can pass it by one frame's change:
            // with maxLight 1, 0.9 plus 0.2 gives 1.1, and the next frame falls.
            if (intensity > maxLight) lightOffFlg = true;
        }
    } else if (intensity > 0 && lightPower->enabled() && !lightKeepFlg) {
        // With lighting 2 and a frame of 0.5 s, 3 falls to 2; at -2 the same frame raises 2 to 3.
        // A light already at 0 stays dark even with a negative rate.
        intensity -= d;
    }
    // A light gives no negative light: a fade ends at dark.
    intensity = std::max(intensity, 0.0f);
    // The countdown also runs during a flicker, although the hold does not stop the flicker.
    if (lightKeepFlg && keepTime > 0) {
        keepTime -= dt;
        if (keepTime <= 0) lightKeepFlg = false;
    }
}
