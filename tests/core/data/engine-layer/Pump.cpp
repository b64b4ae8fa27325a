// An engine file that has learnt about the game: it includes a game header, finds the level flow's
// object by name and calls one of its operations when the window loses its focus.
#include "platform/World.h"
#include "hud/GameDesign.h"

namespace ls {

void pauseForFocus(World& world) {
    if (Object* scripts = world.findPath("Scripts")) world.sendMessage(*scripts, "PauseGame");  // "FailPanel" in a comment is fine
    GameDesign* flow = nullptr;
    (void)flow;
}

}  // namespace ls
