// The wait before a run: the chosen environment's picture, the level's goal, a tip on the controls
// and a bar that fills over the wait, so the seconds before a level are worth looking at.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <vector>

namespace ls {
class Text;
class Image;
}  // namespace ls

class LoadingScreen : public ls::Behaviour {
    LS_COMPONENT(LoadingScreen)
public:
    std::vector<ls::Ref<ls::Object>> pictures;  // picture k: environment k, in the environment table's order
    ls::Ref<ls::Object> details;                // the picture, goal, tip and bar together
    ls::Ref<ls::Text> goal;
    ls::Ref<ls::Text> hint;
    ls::Ref<ls::Image> bar;                     // filled from 0 to 1 over the wait

    void onEnable() override;
    void update() override;

    /// Shows what the run about to load holds: environment, mode (0 timed, 1 fuel, 2 endless) and
    /// level, the bar filling over `seconds` of scaled time (the menu's own wait).
    void showRun(int environment, int mode, int level, float seconds);

private:
    float waited_ = 0, wait_ = 0;
};
