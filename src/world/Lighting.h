// A lightning flash on an object with a light: the light fades at `lighting` intensity per second,
// or flickers between two bounds, with four one-off timed steps started with it (a dark moment at
// the start, a reversal of the fade, a hold and the end of the flicker).
#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

namespace ls {
class Light;
}

class Lighting : public ls::Behaviour {
    LS_COMPONENT(Lighting)
public:
    float lighting = 1;            // intensity per second; negative brightens
    ls::Light* lightPower = nullptr;
    bool flashFlg = false;         // switch the light off for flashTimer at the start
    float flashTimer = 0.3f;       // s
    bool lightKeepFlg = false;     // hold the intensity
    float revOnTime = 0;           // s until the fade reverses (0: never)
    float keepOnTime = 0;          // s until the hold begins (0: never)
    float keepTime = 0;            // s the hold lasts (a hold begun at 0 never ends)
    bool flashingFlg = false;      // flicker between minLight and maxLight
    float minLight = 0, maxLight = 1;
    bool lightOffFlg = false;      // flicker direction: true while falling
    float flashingOff = 0;         // s until the flicker ends (0: never)
    float flashingOffPower = 0;    // fade rate once the flicker ends (0: keep lighting)
    float flashingOffIntensity = 1;

    void start() override;
    void update() override;

private:
    ls::Routine flash();
    ls::Routine reverse();
    ls::Routine hold();
    ls::Routine endFlicker();
};
