// An engine file that has learnt about the game: it includes a game header, finds the level flow's
// object by name and calls one of its operations when the window loses its focus, and names more
// of the game below.
#include "platform/World.h"
#include "hud/GameDesign.h"

namespace ls {

void pauseForFocus(World& world) {
    if (Object* scripts = world.findPath("Scripts")) world.sendMessage(*scripts, "PauseGame");  // "FailPanel" in a comment is fine
    GameDesign* flow = nullptr;
    (void)flow;
}

// A badge that knows the game's own icon, a window titled with the game's name, and a component
// registered under a name of its own.
void decorate(World& world) {
    world.log().info(std::string("badge ") + "nitrous" + " for Lane Splitter");
    world.findPath("WavingAnimation Script");
    WavingAnimationScript* flag = nullptr;
    (void)flag;
}

}  // namespace ls

// A native method exported under the game's Java package.
extern "C" void Java_org_lanesplitter_Bridge_send() {}
