// The on-screen steering buttons: a left and a right button over the ride, shown only while the
// player steers with them. Any finger resting on a button (or the mouse held on it) holds it, and
// a held button steers as the left and right keys do, eased the same way; a gamepad's stick and
// d-pad stand in for them.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <memory>
#include <vector>

namespace ls {
class Camera;
class Texture;
}  // namespace ls

class SteerButtons : public ls::Behaviour {
    LS_COMPONENT(SteerButtons)
public:
    ls::Ref<ls::Camera> camera;   // the interface camera the buttons are seen through
    ls::Ref<ls::Object> left, right;
    std::vector<std::shared_ptr<ls::Texture>> leftLooks, rightLooks;  // raised, pressed
    float rayLength = 500;        // units

    void update() override;
    void onDisable() override;

    /// Whether the buttons show for the player's steering choice.
    static bool shown();

private:
    bool held_[2] = {false, false};
    /// The button under a screen point: -1 the left one, +1 the right one, 0 neither.
    int sideAt(ls::vec2 screenPoint) const;
    void hold(int side, bool on);
};
