// What the interface remembers between frames for one world (the pointer's press, a dragged
// slider). Kept among the world's assets so it lives and dies with the world.
#pragma once

#include "platform/Assets.h"
#include "platform/Ref.h"
#include "platform/ui/Layout.h"

#include <vector>

namespace ls {

class Button;
class Slider;
class World;

class InterfaceState : public Asset {
public:
    Ref<Button> pressed;    // the button the pointer went down on, until it comes up
    Ref<Slider> dragging;   // the slider being dragged, until the pointer comes up
    std::vector<UiNode> nodes;  // scratch for the frame's layout
};

/// The interface state of a world (made on first use).
InterfaceState& interfaceState(World& world);

}  // namespace ls
