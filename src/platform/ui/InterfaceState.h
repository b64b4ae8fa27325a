// What the interface remembers between frames for one world (the pointer's press, a dragged
// slider). Kept among the world's assets so it lives and dies with the world.
#pragma once

#include "platform/Assets.h"
#include "platform/Ref.h"
#include "platform/ui/Layout.h"

#include <memory>
#include <vector>

namespace ls {

class Button;
class Component;
class Slider;
class World;

class InterfaceState : public Asset {
public:
    Ref<Button> pressed;    // the button the pointer went down on, until it comes up
    Ref<Slider> dragging;   // the slider being dragged, until the pointer comes up
    std::vector<UiNode> nodes;  // scratch for the frame's layout
    // Every button that went live, as handles: one that has gone or is no longer live is dropped
    // at the next look (and comes back when it goes live again).
    std::vector<std::weak_ptr<Component>> liveButtons;
    size_t tidyLiveButtonsAt = 64;
};

/// The interface state of a world (made on first use).
InterfaceState& interfaceState(World& world);

/// Notes a button that went live, so that a key can be checked against the live buttons' shortcuts
/// without laying the interface out.
void noteLiveButton(Button& button);

}  // namespace ls
