#include "platform/input/SdlEvents.h"

#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#ifdef __EMSCRIPTEN__
#include "platform/host/WebHost.h"
#endif

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace ls {

namespace {

// Full deflection of an SDL stick axis.
constexpr float kAxisRange = 32767.0f;

// Both flags mean that set-up was tried, not that it worked, so a device that failed to start is
// not tried again on each pump.
struct PumpState {
    bool controllersReady = false;
    // Keyed by joystick instance id, which is what removal events carry.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
#ifdef __ANDROID__
    SDL_Sensor* accelerometer = nullptr;
    bool sensorTried = false;
#endif
};

PumpState& state() {
    static PumpState s;
    return s;
}

// Gives "" rather than null for buttons without a key, so callers can test the first character.
const char* padButtonKey(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "RightControl";  // nitrous
    case SDL_CONTROLLER_BUTTON_B: return "Space";         // brake in a ride; also "GamepadB", the back key
    case SDL_CONTROLLER_BUTTON_X: return "Return";
    case SDL_CONTROLLER_BUTTON_Y: return "F";                 // fire
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "M";     // missile
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "C";      // camera view
    case SDL_CONTROLLER_BUTTON_BACK:
    case SDL_CONTROLLER_BUTTON_START: return "Escape";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "UpArrow";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DownArrow";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "LeftArrow";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "RightArrow";
    default: return "";
    }
}

// SDL's mouse coordinates are window points with y down; the game's are drawable pixels with y up.
vec2 toScreen(World& world, Uint32 windowId, int x, int y) {
    // The scale stays 1 when the window is gone or reports no size, which also avoids dividing by
    // zero. A window 800 points wide over a drawable of 1600 pixels gives sx = 2, so x = 100
    // becomes 200.
    float sx = 1, sy = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = float(world.graphics().width()) / float(ww);
            sy = float(world.graphics().height()) / float(wh);
        }
    }
    // The flip happens after scaling, in pixels: with a height of 1200 and sy = 2, y = 100 becomes
    // 1200 - 200 = 1000.
    return vec2(float(x) * sx, float(world.graphics().height()) - float(y) * sy);
}

// SDL gives finger positions as fractions of the window with y down, so no window size is needed.
// At a height of 1000, y = 0.25 becomes 750.
vec2 fingerToScreen(World& world, float x, float y) {
    return vec2(x * float(world.graphics().width()), (1.0f - y) * float(world.graphics().height()));
}

}  // namespace

const char* sdlKeyName(int code) {
    // Built on the first call and never changed afterwards, so the returned character pointers
    // stay valid and callers need not copy them.
    static const std::map<int, std::string> names = [] {
        std::map<int, std::string> m{
            {SDLK_ESCAPE, "Escape"}, {SDLK_AC_BACK, "Escape"}, {SDLK_UP, "UpArrow"}, {SDLK_DOWN, "DownArrow"},
            {SDLK_LEFT, "LeftArrow"}, {SDLK_RIGHT, "RightArrow"}, {SDLK_SPACE, "Space"},
            {SDLK_RCTRL, "RightControl"}, {SDLK_RETURN, "Return"}, {SDLK_KP_ENTER, "Return"}, {SDLK_TAB, "Tab"}};
        // SDL's letter codes follow one another, as the digit codes do, so an offset is enough:
        // SDLK_a + 2 becomes "C".
        for (int c = 0; c < 26; ++c) m[SDLK_a + c] = std::string(1, char('A' + c));
        for (int d = 0; d < 10; ++d) m[SDLK_0 + d] = std::string(1, char('0' + d));
        const SDL_Keycode f[12] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5, SDLK_F6,
                                   SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
        for (int k = 0; k < 12; ++k) m[f[k]] = "F" + std::to_string(k + 1);
        return m;
    }();
    auto it = names.find(code);
    return it == names.end() ? "" : it->second.c_str();
}

bool sdlHasDisplay() {
    const char* d = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return d && std::string(d) != "offscreen" && std::string(d) != "dummy";
}

namespace {

// Gamepads (and on phones the accelerometer) are opened at the first pump, once SDL is up.
void openDevicesOnce(World& world, PumpState& s) {
    if (!s.controllersReady) {
        s.controllersReady = true;
        // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED events once this is up.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            world.log().info(std::string("no gamepad support: ") + SDL_GetError());
    }
#ifdef __ANDROID__
    if (!s.sensorTried) {
        s.sensorTried = true;
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0)
            for (int k = 0; k < SDL_NumSensors() && !s.accelerometer; ++k)
                if (SDL_SensorGetDeviceType(k) == SDL_SENSOR_ACCEL) s.accelerometer = SDL_SensorOpen(k);
    }
#endif
}

void onKey(World& world, const SDL_KeyboardEvent& key, bool down) {
    if (key.repeat) return;
    if (down && key.keysym.sym == SDLK_F11) world.graphics().toggleFullscreen();
    const char* name = sdlKeyName(key.keysym.sym);
    if (!*name) return;
    if (down)
        world.input().pressKey(name);
    else
        world.input().releaseKey(name);
}

void onPadButton(Input& in, Uint8 button, bool down) {
    const char* name = padButtonKey(button);
    if (!*name) return;
    const bool b = button == SDL_CONTROLLER_BUTTON_B;
    if (down) {
        in.pressKey(name);
        if (b) in.pressKey("GamepadB");
    } else {
        in.releaseKey(name);
        if (b) in.releaseKey("GamepadB");
    }
}

void onPadDevice(Input& in, PumpState& s, const SDL_ControllerDeviceEvent& device, bool added) {
    if (added) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(device.which))
            s.pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        return;
    }
    if (auto it = s.pads.find(device.which); it != s.pads.end()) {
        SDL_GameControllerClose(it->second);
        s.pads.erase(it);
        in.setStickX(0);
    }
}

void onWindow(World& world, const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        world.input().releaseAll();
        world.setApplicationFocus(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: world.setApplicationFocus(true); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Only taken note of: setting the size again here would, in full screen, make the screen's
        // size the window's own, to come back to on leaving full screen.
        world.graphics().windowResized();
        break;
    default: break;
    }
}

void onEvent(World& world, PumpState& s, const SDL_Event& e) {
    Input& in = world.input();
    switch (e.type) {
    case SDL_QUIT: world.requestQuit(); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: onKey(world, e.key, e.type == SDL_KEYDOWN); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events of their own; SDL's mouse copies of them are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            in.pointerDown(toScreen(world, e.button.windowID, e.button.x, e.button.y));
        else
            in.pointerUp(toScreen(world, e.button.windowID, e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        in.pointerMove(toScreen(world, e.motion.windowID, e.motion.x, e.motion.y));
        break;
    case SDL_FINGERDOWN: in.touchDown(int(e.tfinger.fingerId), fingerToScreen(world, e.tfinger.x, e.tfinger.y)); break;
    case SDL_FINGERMOTION: in.touchMove(int(e.tfinger.fingerId), fingerToScreen(world, e.tfinger.x, e.tfinger.y)); break;
    case SDL_FINGERUP: in.touchUp(int(e.tfinger.fingerId), fingerToScreen(world, e.tfinger.x, e.tfinger.y)); break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: onPadDevice(in, s, e.cdevice, e.type == SDL_CONTROLLERDEVICEADDED); break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) in.setStickX(float(e.caxis.value) / kAxisRange);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: onPadButton(in, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
    case SDL_WINDOWEVENT: onWindow(world, e.window); break;
    default: break;
    }
}

// After the events: a crash (or anything else that asked) shakes every pad that can, and the
// device's motion is read.
void afterEvents(Input& in, PumpState& s) {
    if (Input::Rumble r = in.takeRumble(); r.seconds > 0) {
        const Uint16 low = Uint16(std::clamp(r.strength, 0.0f, 1.0f) * 0xffff), high = Uint16(low / 2);
        for (auto& [id, pad] : s.pads) SDL_GameControllerRumble(pad, low, high, Uint32(r.seconds * 1000));
    }
#ifdef __ANDROID__
    if (s.accelerometer) {
        // SDL reports m/s² with the device's y up the screen; the game wants units of gravity with
        // a phone lying face up reading z = -1.
        float v[3] = {0, 0, 0};
        if (SDL_SensorGetData(s.accelerometer, v, 3) == 0)
            in.setSensorAcceleration(vec3(v[0], v[1], v[2]) / -SDL_STANDARD_GRAVITY);
    }
#endif
#ifdef __EMSCRIPTEN__
    // The page reads the device's motion along the screen's axes, in the same sense as a phone's
    // sensor (web/main.js).
    if (float v[3]; takeWebAcceleration(v)) in.setSensorAcceleration(vec3(v[0], v[1], v[2]) / -SDL_STANDARD_GRAVITY);
#endif
}

}  // namespace

bool pumpSdlEvents(World& world) {
    PumpState& s = state();
    openDevicesOnce(world, s);
    SDL_Event e;
    while (SDL_PollEvent(&e)) onEvent(world, s, e);
    afterEvents(world.input(), s);
    return !world.quitRequested();
}

}  // namespace ls
