// Turns the SDL event queue into the world's input state and window actions. Called by the
// executable before each frame whenever a window exists.
#pragma once

namespace ls {

class World;

/// Drains SDL's events: keys, mouse, touches and gamepads into world.input(); focus changes reach
/// world.setApplicationFocus (a lost focus also releases every key); resizes reach the graphics; F11 toggles full screen; a quit request reaches world.requestQuit(). Returns false once
/// a quit has been requested.
bool pumpSdlEvents(World& world);

/// True when SDL's video runs on a real display: false before video starts, and when SDL fell back
/// to its offscreen or dummy driver because no display could be found.
bool sdlHasDisplay();

/// The key name the input state uses for an SDL key code, or "" for keys the game does not know.
const char* sdlKeyName(int sdlKeycode);

}  // namespace ls
