// Speed streaks at the screen's edges while the nitrous burns: thin lines that race outwards from
// the middle of the view and leave it at the left and right. Each child of the object is one
// streak (a flat quad); they are hidden when the camera-shake setting is off.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Ref.h"

#include <vector>

namespace ls {
class Camera;
}

class SpeedStreaks : public ls::Behaviour {
    LS_COMPONENT(SpeedStreaks)
public:
    ls::Ref<ls::Camera> camera;    // the orthographic interface camera the streaks are drawn by
    float speed = 1.8f;            // view half-widths per second
    float minLength = 60, maxLength = 150;  // camera units
    float thickness = 3;           // camera units
    // Degrees above (positive) or below the level, either side: below the level they would run
    // over the controls in the bottom corners.
    float lowest = -10, highest = 18;
    float depth = 8;               // local z, in front of the interface camera

    void onEnable() override;
    void update() override;

private:
    struct Streak {
        float angle = 0;  // radians, 0 to the right
        float along = 0;  // fraction of the way from the middle to the view's edge
        float length = 0;
        // The turn last given to its quad, kept so an unchanged one is not set again.
        bool posed = false;
        float posedAngle = 0;
        ls::quat posedRotation{1, 0, 0, 0};
    };
    std::vector<Streak> streaks_;
    // A generator of its own: the streaks never draw from the game's random sequence.
    ls::Random random_{7};
    void restart(Streak& s, bool anywhere);
};
