#include "platform/render/FullScreen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace ls {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// libX11 is the library SDL itself drives the window with; its functions are looked up rather than
// linked, so the game needs nothing more than SDL does.
struct Xlib {
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                      unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    using DefaultRoot = Window (*)(Display*);
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    using Sync = int (*)(Display*, Bool);
    InternAtom internAtom = nullptr;
    GetWindowProperty getWindowProperty = nullptr;
    Free free = nullptr;
    DefaultRoot defaultRoot = nullptr;
    SetErrorHandler setErrorHandler = nullptr;
    Sync sync = nullptr;
    bool ok = false;

    Xlib() {
        void* lib = SDL_LoadObject("libX11.so.6");
        if (!lib) return;
        internAtom = InternAtom(SDL_LoadFunction(lib, "XInternAtom"));
        getWindowProperty = GetWindowProperty(SDL_LoadFunction(lib, "XGetWindowProperty"));
        free = Free(SDL_LoadFunction(lib, "XFree"));
        defaultRoot = DefaultRoot(SDL_LoadFunction(lib, "XDefaultRootWindow"));
        setErrorHandler = SetErrorHandler(SDL_LoadFunction(lib, "XSetErrorHandler"));
        sync = Sync(SDL_LoadFunction(lib, "XSync"));
        ok = internAtom && getWindowProperty && free && defaultRoot && setErrorHandler && sync;
        // The library stays loaded: SDL holds it for the whole run anyway.
    }
};

bool xFailed = false;
int noteXError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}

// The window named by `of`'s _NET_SUPPORTING_WM_CHECK, or 0.
Window supportingWindow(const Xlib& x, Display* d, Window of, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window w = 0;
    if (x.getWindowProperty(d, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        w = Window(*reinterpret_cast<unsigned long*>(data));
    if (data) x.free(data);
    return w;
}

}  // namespace
#endif

bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    static const Xlib x;
    if (!x.ok) return true;  // no way to tell: leave it to SDL, as before
    Display* d = info.info.x11.display;
    // A running manager names a window of its own on the root, and that window names itself; a
    // manager that has gone leaves the root's note behind, naming a window that is no more.
    const Atom check = x.internAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = supportingWindow(x, d, x.defaultRoot(d), check);
    if (!named) return false;
    x.sync(d, False);
    xFailed = false;
    auto previous = x.setErrorHandler(noteXError);
    const Window self = supportingWindow(x, d, named, check);
    x.sync(d, False);
    x.setErrorHandler(previous);
    return !xFailed && self == named;
#else
    (void)window;
    return true;
#endif
}

void FullScreen::toggle(SDL_Window* window) {
    if (!window) return;
    if (coveringByHand_) {
        coveringByHand_ = false;
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, w_, h_);
        SDL_SetWindowPosition(window, x_, y_);
        return;
    }
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    if (windowManagerRuns(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
    SDL_GetWindowPosition(window, &x_, &y_);
    SDL_GetWindowSize(window, &w_, &h_);
    coveringByHand_ = true;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
}

}  // namespace ls
