// lanesplitter: the game. Everything but reading the arguments lives in App.cpp so the tests can
// run the same code in-process.
#include "App.h"
#include "WindowIcon.h"

#include <SDL.h>  // on Android, renames main to the SDL_main its activity calls

#include <cstdlib>
#include <iostream>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // SDL names the window's class (X11's WM_CLASS, Wayland's app id) from these when video
    // starts, else after the program file; the menu entry is tied to the window by this name
    // whatever the program is called. One set by the player is kept.
    setenv("SDL_VIDEO_X11_WMCLASS", ls::kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", ls::kWindowClass, 0);
    std::vector<std::string> args(argv + 1, argv + argc);
    const int code = ls::runLanesplitter(args, std::cout, std::cerr);
#ifdef __EMSCRIPTEN__
    // In a page main has long returned to the browser (each frame hands control back): the end of
    // the game ends the page's run here, and the page shows its start screen.
    std::cout.flush();
    emscripten_force_exit(code);
#endif
    return code;
}
