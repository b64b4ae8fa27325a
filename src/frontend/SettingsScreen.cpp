/*
 * Shows the player settings and edits them by command strings such as "music+" or "back". Change
 * alters the shared PlayerSettings and then goes through changed, which applies, saves and
 * redraws; "back" and unknown commands return before that. refresh fills the labels and values by
 * child path, in the language the host reports, while update rewrites just the live lean line.
 * Opening the screen, by show or by enabling it, also runs refresh, so the texts follow settings
 * altered elsewhere.
 */
#include "frontend/SettingsScreen.h"

#include "core/PlayerSettings.h"
#include "frontend/MainMenu.h"
#include "i18n/LanguageManager.h"
#include "platform/Config.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

LS_REGISTER_COMPONENT(SettingsScreen, ls::Behaviour)

void SettingsScreen::reflect(ls::TypeBuilder<SettingsScreen>& t) {
    t.field("returnTo", &SettingsScreen::returnTo).field("controlsPage", &SettingsScreen::controlsPage);
    t.op("Change", &SettingsScreen::Change).op("show", &SettingsScreen::show);
}

namespace {

// One text in both languages. The pointers go to string literals, which live as long as the
// program, so word can hand them out without copying.
struct Words {
    const char* key;
    const char* zh;
    const char* en;
};

// Every text of the screen, in both languages.
constexpr Words kWords[] = {
    {"title", "设置", "Settings"},
    {"music", "音乐音量", "Music volume"},
    {"effects", "音效音量", "Effects volume"},
    {"sound", "声音", "Sound"},
    {"steering", "转向方式", "Steering"},
    {"sensitivity", "倾斜灵敏度", "Tilt sensitivity"},
    {"deadzone", "死区", "Dead zone"},
    {"calibrate", "校准水平", "Calibrate"},
    {"view", "起始视角", "Starting view"},
    {"shake", "镜头震动", "Camera shake"},
    {"quality", "画质", "Graphics quality"},
    {"framecap", "帧率上限", "Frame rate"},
    {"language", "语言", "Language"},
    {"controls", "操作说明", "Show controls"},
    {"reset", "恢复默认", "Reset to defaults"},
    {"back", "返回", "Back"},
    {"on", "开", "On"},
    {"off", "关", "Off"},
    {"tilt", "倾斜手机", "Tilt"},
    {"buttons", "屏幕按钮", "On-screen buttons"},
    {"keys", "按键", "Keys"},
    {"low", "低", "Low"},
    {"medium", "中", "Medium"},
    {"high", "高", "High"},
    {"display", "显示器 (垂直同步)", "Display (vsync)"},
    {"auto", "自动", "Automatic"},
    {"viewN", "视角 ", "View "},
    {"firstPerson", " (第一人称)", " (first person)"},
    {"lean", "倾斜 ", "Lean "},
    {"controlsText",
     "键盘: 左/右方向键或 A/D 转向, 上方向键加速, 下方向键或空格刹车, F 开火, M 导弹, C 切换视角, Esc 暂停/返回\n"
     "手柄: 左摇杆或十字键转向, A 加速, B 刹车, X 开始/重玩, Start 或 Back 暂停/返回\n"
     "触屏: 倾斜手机转向, 点击屏幕上的按钮",
     "Keyboard: Left/Right arrows or A/D steer, Up nitrous, Down or Space brake, F fire, M missile, C camera, Esc pause/back\n"
     "Gamepad: left stick or d-pad steer, A nitrous, B brake, X start/play again, Start or Back pause/back\n"
     "Touch: tilt the phone to steer, tap the on-screen buttons"},
};

// Linear search by key. An unknown key gives an empty text rather than null, so callers can build
// a std::string from the result directly.
const char* word(const std::string& key, bool zh) {
    for (const Words& w : kWords)
        if (key == w.key) return zh ? w.zh : w.en;
    return "";
}

// snprintf cuts the text at the buffer's size instead of writing past it; fixed(0.5f, 2) gives
// "0.50".
std::string fixed(float v, int places) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", places, double(v));
    return buf;
}

}  // namespace

// Asked afresh on each call: 1 selects the Chinese texts, any other answer the English ones.
bool SettingsScreen::chinese() const {
    // The language the host says is in use; the screen follows a switch at once.
    return world().host().callActivityInt("getLanguageType") == 1;
}

void SettingsScreen::onEnable() { refresh(); }

// Opens on the rows' side with the controls page closed. The explicit refresh rebuilds the texts
// even if the object was already active.
void SettingsScreen::show() {
    object().setActive(true);
    if (ls::Object* page = controlsPage.get()) page->setActive(false);
    refresh();
}

void SettingsScreen::update() {
    // The live lean: what the bike would see from the phone (or keys, or stick) right now.
    const float lean = world().input().acceleration().x;
    const bool zh = chinese();
    std::string bar(9, '-');
    // Nine cells with level at cell 4, one cell for each half unit of lean. A lean of 0.6 gives
    // lround(1.2) = 1 and so cell 5; from 2 upward or -2 downward the clamp keeps the mark in the
    // end cell, inside the string.
    int at = std::clamp(int(std::lround(lean * 2)) + 4, 0, 8);
    bar[size_t(at)] = '|';
    setText("Rows/calibrate/Value", std::string(word("lean", zh)) + fixed(lean, 2) + "  [" + bar + "]");
}

// A path without a child, or a child without a Text, is passed over silently, so a layout may omit
// a row. A mistyped path shows up only as a text that does not change.
void SettingsScreen::setText(const std::string& path, const std::string& text) {
    if (ls::Object* o = object().findChild(path))
        if (auto* t = o->getComponent<ls::Text>()) t->text = text;
}

void SettingsScreen::refresh() {
    const PlayerSettings& p = PlayerSettings::current();
    const bool zh = chinese();
    setText("Title", word("title", zh));
    // Each name serves both as a child under "Rows" and as a key of kWords, so a renamed row must
    // change in both places; a key missing from the table would blank its label.
    for (const char* row : {"music", "effects", "sound", "steering", "sensitivity", "deadzone", "calibrate", "view", "shake",
                            "quality", "framecap", "language"})
        setText(std::string("Rows/") + row + "/Label", word(row, zh));
    setText("Rows/music/Value", std::to_string(p.musicVolume) + "%");
    setText("Rows/effects/Value", std::to_string(p.effectsVolume) + "%");
    // Read from the audio pause state, not from PlayerSettings, so paused audio shows as off
    // whoever paused it.
    setText("Rows/sound/Value", word(world().audio().paused() ? "off" : "on", zh));
    setText("Rows/steering/Value", word(PlayerSettings::steeringName(p.steering), zh));
    setText("Rows/sensitivity/Value", fixed(p.tiltSensitivity, 2) + "×");
    setText("Rows/deadzone/Value", fixed(p.deadZone, 2));
    setText("Rows/calibrate/Button/Label", word("calibrate", zh));
    // Views are stored from 0 and shown from 1: a stored 3 reads "View 4 (first person)".
    setText("Rows/view/Value", std::string(word("viewN", zh)) + std::to_string(p.cameraView + 1) + (p.cameraView == 3 ? word("firstPerson", zh) : ""));
    setText("Rows/shake/Value", word(p.cameraShake ? "on" : "off", zh));
    setText("Rows/quality/Value", word(PlayerSettings::qualityName(p.quality), zh));
    setText("Rows/framecap/Value", p.frameCap == 0 ? word("display", zh) : std::to_string(p.frameCap) + " fps");
    setText("Rows/language/Value", p.language == "zh" ? "中文" : p.language == "en" ? "English" : word("auto", zh));
    setText("Controls/Label", word("controls", zh));
    setText("Reset/Label", word("reset", zh));
    setText("Back/Label", word("back", zh));
    setText("ControlsPage/Text", word("controlsText", zh));
    setText("ControlsPage/Back/Label", word("back", zh));
}

// Applying comes before saving, so a change takes effect even when the file cannot be written; a
// failed save is only logged. With an empty file path nothing is saved. The redraw comes last, to
// show the values as they stand after apply.
void SettingsScreen::changed() {
    PlayerSettings& p = PlayerSettings::current();
    p.apply(world());
    if (const std::string& file = PlayerSettings::filePath(); !file.empty()) {
        std::string error;
        if (!p.save(file, error)) world().log().warning("settings: " + error);
    }
    refresh();
}

void SettingsScreen::Change(std::string what) {
    PlayerSettings& p = PlayerSettings::current();
    // Gives 1 for the name followed by "+", -1 for "-" and 0 for anything else. A 0 fails the if,
    // so the chain moves on to the next setting.
    auto step = [&](const std::string& name) { return what == name + "+" ? 1 : what == name + "-" ? -1 : 0; };
    if (int s = step("music")) {
        // Steps of ten held to 0 to 100: 95 plus a step is stored as 100, and the next step down
        // gives 90.
        p.musicVolume = std::clamp(p.musicVolume + 10 * s, 0, 100);
    } else if (int s = step("effects")) {
        p.effectsVolume = std::clamp(p.effectsVolume + 10 * s, 0, 100);
    } else if (int s = step("sensitivity")) {
        p.tiltSensitivity = std::clamp(p.tiltSensitivity + 0.25f * float(s), PlayerSettings::kMinSensitivity, PlayerSettings::kMaxSensitivity);
    } else if (int s = step("deadzone")) {
        // Rounding to hundredths keeps repeated steps from gathering float error, so 0.10 and a
        // step up is stored as the float nearest 0.15. The clamp follows the rounding, so the
        // limits hold for the stored value.
        p.deadZone = std::clamp(std::round((p.deadZone + 0.05f * float(s)) * 100) / 100, 0.0f, PlayerSettings::kMaxDeadZone);
    } else if (what == "sound") {
        // The same switch as the main menu's sound button, so both show one state.
        if (ls::Object* menu = world().find("Menu"); menu && menu->getComponent<MainMenu>())
            menu->getComponent<MainMenu>()->Buttons("sound");
        else
            world().audio().setPaused(!world().audio().paused());
    } else if (int s = step("steering"); s || what == "steering") {
        // Cycles through three values; the bare name counts as a step forward. Going back adds 2
        // instead of subtracting 1, which keeps the remainder from turning negative: from 0, back
        // gives 2 and forward gives 1.
        p.steering = PlayerSettings::Steering((int(p.steering) + (s < 0 ? 2 : 1)) % 3);
    } else if (what == "calibrate") {
        // The phone's tilt right now becomes level.
        p.tiltNeutral = std::clamp(world().input().rawTilt(), -1.0f, 1.0f);
    } else if (int s = step("view"); s || what == "view") {
        // Four views, so back adds 3: from view 0 it lands on (0 + 3) % 4 = 3.
        p.cameraView = (p.cameraView + (s < 0 ? 3 : 1)) % 4;
    } else if (what == "shake") {
        p.cameraShake = !p.cameraShake;
    } else if (int s = step("quality"); s || what == "quality") {
        p.quality = PlayerSettings::Quality((int(p.quality) + (s < 0 ? 2 : 1)) % 3);
    } else if (int s = step("framecap"); s || what == "framecap") {
        static const int caps[] = {30, 60, 0};
        // A cap that is neither 30 nor 60 counts as the last entry, the display's own rate, so a
        // step forward from it gives 30.
        int k = p.frameCap == 30 ? 0 : p.frameCap == 60 ? 1 : 2;
        p.frameCap = caps[(k + (s < 0 ? 2 : 1)) % 3];
    } else if (int s = step("language"); s || what == "language") {
        static const char* langs[] = {"auto", "zh", "en"};
        int k = p.language == "zh" ? 1 : p.language == "en" ? 2 : 0;
        p.language = langs[(k + (s < 0 ? 2 : 1)) % 3];
        // Applied here, ahead of the apply in changed, so that the new choice is in effect before
        // the language manager refreshes from the host.
        p.apply(world());
        LanguageManager::refreshFromHost(world());
    } else if (what == "controls") {
        if (ls::Object* page = controlsPage.get()) page->setActive(true);
        // The rows and the page take turns: "controlsBack" undoes both switches.
        if (ls::Object* rows = object().findChild("Rows")) rows->setActive(false);
    } else if (what == "controlsBack") {
        if (ls::Object* page = controlsPage.get()) page->setActive(false);
        if (ls::Object* rows = object().findChild("Rows")) rows->setActive(true);
    } else if (what == "reset") {
        // Replaces the whole struct by its defaults, the calibrated level included; changed then
        // applies and saves them.
        p = PlayerSettings{};
    } else if (what == "back") {
        // Leaves without calling changed: closing edits nothing, and earlier edits already went
        // through it.
        object().setActive(false);
        if (ls::Object* r = returnTo.get()) r->setActive(true);
        return;
    } else {
        // An unknown command changes nothing and must not cause a save.
        return;
    }
    changed();
}
