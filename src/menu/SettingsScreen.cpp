#include "menu/SettingsScreen.h"

#include "core/PlayerSettings.h"
#include "menu/MainMenu.h"
#include "i18n/LanguageManager.h"
#include "i18n/Texts.h"
#include "platform/Config.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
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
    {"setLevel", "校准", "Set level"},
    {"view", "起始视角", "Starting view"},
    {"shake", "镜头震动", "Camera shake"},
    {"rumble", "手柄震动", "Gamepad rumble"},
    {"ghost", "最佳成绩幽灵", "Ghost of your best"},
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
    {"fps", " 帧/秒", " fps"},
    {"auto", "自动", "Automatic"},
    {"viewN", "", ""},
    {"firstPerson", " (第一人称)", " (first person)"},
    {"controlsText",
     "键盘\n"
     "  转向: 左/右方向键或 A/D    加速: 上方向键或右 Ctrl    刹车: 下方向键或空格\n"
     "  开火: F    导弹: M    切换视角: C    开始/重玩: 回车    暂停/返回: Esc    全屏: F11\n"
     "手柄\n"
     "  转向: 左摇杆或十字键    加速: A    刹车: B    开始/重玩: X\n"
     "  开火: Y    导弹: RB    切换视角: LB    暂停/返回: Start 或 Back\n"
     "触屏\n"
     "  转向: 倾斜手机 (或屏幕按钮, 见转向方式)    其余: 点击屏幕上的按钮",
     "Keyboard\n"
     "  Steer: Left/Right arrows or A/D    Nitrous: Up or Right Ctrl    Brake: Down or Space\n"
     "  Fire: F    Missile: M    Camera: C    Start/play again: Return    Pause/back: Esc    Full screen: F11\n"
     "Gamepad\n"
     "  Steer: left stick or d-pad    Nitrous: A    Brake: B    Start/play again: X\n"
     "  Fire: Y    Missile: RB    Camera: LB    Pause/back: Start or Back\n"
     "Touch\n"
     "  Steer: tilt the phone (or the on-screen buttons, see Steering)    The rest: tap the on-screen buttons"},
};

const char* word(const std::string& key, bool zh) {
    for (const Words& w : kWords)
        if (key == w.key) return zh ? w.zh : w.en;
    return "";
}

std::string fixed(float v, int places) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", places, double(v));
    return buf;
}

// The lean preview: a bike seen from behind, in pixels from the tyre's contact with the road
// (y up), drawn as overlapping squares along a few strokes so it can be turned to any roll.
struct Stroke {
    ls::vec2 a, b;
    float thick;
    ls::Color color;
};

const Stroke kBikeFromBehind[] = {
    {{0, 3}, {0, 15}, 7, {0.78f, 0.8f, 0.82f, 1}},      // tyre
    {{0, 16}, {0, 25}, 12, {0.9f, 0.35f, 0.31f, 1}},    // tail and seat
    {{0, 19}, {0, 19}, 4, {1, 0.82f, 0.29f, 1}},        // tail light
    {{-15, 29}, {15, 29}, 4, {0.78f, 0.8f, 0.82f, 1}},  // handlebar
    {{0, 27}, {0, 39}, 10, {0.2f, 0.78f, 1, 1}},        // rider
    {{-4, 37}, {-13, 30}, 4, {0.2f, 0.78f, 1, 1}},      // arms
    {{4, 37}, {13, 30}, 4, {0.2f, 0.78f, 1, 1}},
    {{0, 45}, {0, 48}, 11, {1, 0.82f, 0.29f, 1}},       // helmet
};

// Full tilt (1) leans the drawn bike this far; stronger readings (a raised sensitivity) hold there.
constexpr float kPreviewDegreesPerTilt = 30.0f, kPreviewMaxDegrees = 45.0f;

}  // namespace

float SettingsScreen::previewRoll(float lean) {
    return std::clamp(lean * kPreviewDegreesPerTilt, -kPreviewMaxDegrees, kPreviewMaxDegrees);
}

void SettingsScreen::drawLean(float lean) {
    ls::Object* box = object().findChild("Rows/calibrate/Lean");
    if (!box) return;
    struct Dot {
        ls::vec2 at;
        float size;
    };
    static const std::vector<std::pair<Dot, ls::Color>> dots = [] {
        std::vector<std::pair<Dot, ls::Color>> out;
        for (const Stroke& s : kBikeFromBehind) {
            const float len = glm::length(s.b - s.a);
            const int n = std::max(1, int(std::ceil(len / (s.thick * 0.5f))));
            for (int k = 0; k <= n; ++k) out.push_back({{s.a + (s.b - s.a) * (float(k) / float(n)), s.thick}, s.color});
        }
        return out;
    }();
    if (leanParts_.empty()) {
        // The road stays level; the bike leans over it.
        auto& road = world().createObject("Road", box);
        auto& rt = road.addComponent<ls::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, 0};
        rt.anchoredPosition = {0, 2};
        rt.sizeDelta = {76, 3};
        auto& line = road.addComponent<ls::Image>();
        line.color = {1, 1, 1, 0.45f};
        line.raycastTarget = false;
        for (const auto& [dot, color] : dots) {
            auto& o = world().createObject("Part", box);
            auto& r = o.addComponent<ls::RectTransform>();
            r.anchorMin = r.anchorMax = {0.5f, 0};
            r.sizeDelta = {dot.size, dot.size};
            auto& image = o.addComponent<ls::Image>();
            image.color = color;
            image.raycastTarget = false;
            leanParts_.push_back(&o);
        }
    }
    // Leaning right turns the bike clockwise as the player sees it from behind.
    const float a = glm::radians(-previewRoll(lean));
    const float c = std::cos(a), s = std::sin(a);
    for (size_t k = 0; k < leanParts_.size() && k < dots.size(); ++k) {
        ls::Object* o = leanParts_[k].get();
        auto* r = o ? o->getComponent<ls::RectTransform>() : nullptr;
        if (!r) continue;
        const ls::vec2 p = dots[k].first.at;
        r->anchoredPosition = ls::vec2(c * p.x - s * p.y, s * p.x + c * p.y) + ls::vec2(0, 4);
    }
}

bool SettingsScreen::chinese() const {
    // The language in use, which a switch on this screen changes at once.
    return playerReadsChinese();
}

void SettingsScreen::onEnable() {
    open_ = this;
    fitToScreen();
    refresh();
}

// The rows are laid out for a 16:9 screen of 1280 × 720 reference units. When the canvas shows
// less of them (narrower screens lose width, wider ones height, as the canvas scales) everything but
// the backdrop shrinks to fit, so no row is cut off.
void SettingsScreen::fitToScreen() {
    constexpr float kLayoutWidth = 1280, kLayoutHeight = 720;
    const ls::Canvas* canvas = nullptr;
    for (const ls::Object* o = object().parent(); o; o = o->parent())
        if (const auto* c = o->getComponent<ls::Canvas>()) canvas = c;  // the outermost one lays out the screen
    const auto* rt = object().getComponent<ls::RectTransform>();
    if (!canvas || !rt || canvas->scaleFactor() <= 0) return;
    const ls::vec4 shown = rt->screenRect() / canvas->scaleFactor();
    const float k = std::min({1.0f, shown.z / kLayoutWidth, shown.w / kLayoutHeight});
    for (ls::Object* c : object().children()) {
        const auto* r = c->getComponent<ls::RectTransform>();
        if (!r || c->name() == "Backdrop") continue;
        // Scaled about the middle of the screen: the position shrinks with the size.
        c->transform().setLocalScale({k, k, 1});
        c->transform().setLocalPosition({r->anchoredPosition.x * (k - 1), r->anchoredPosition.y * (k - 1), 0});
    }
}

void SettingsScreen::onDisable() {
    tellSaveFailure();
    if (open_.get() == this) open_.reset();
    closedOnFrame_ = world().time().frameCount;
}

void SettingsScreen::show() {
    object().setActive(true);
    Change("controlsBack");
}

// A change the settings file could not take is said once; the writer keeps trying.
void SettingsScreen::tellSaveFailure() {
    const std::string why = PlayerSettings::takeSaveFailure();
    if (why.empty()) return;
    world().log().warning("settings: " + why + "; the change is in use and saving is tried again");
    world().tellPlayer(say(Say::SettingsNotSaved, {why}));
}

void SettingsScreen::update() {
    tellSaveFailure();
    // Every frame: the texts follow the language in use, whatever else relabels the canvas, and
    // the layout follows the window's shape.
    fitToScreen();
    refresh();
    if (world().input().getBackDown()) {
        ls::Object* page = controlsPage.get();
        Change(page && page->activeInHierarchy() ? "controlsBack" : "back");
        return;
    }
    // The live lean: the bike drawn leaning as it would from the phone (or keys, or stick) right now.
    const float lean = world().input().acceleration().x;
    drawLean(lean);
    setText("Rows/calibrate/Value", (lean > 0.005f ? "+" : "") + fixed(std::fabs(lean) < 0.005f ? 0.0f : lean, 2));
}

void SettingsScreen::setText(const std::string& path, const std::string& text) {
    if (ls::Object* o = object().findChild(path))
        if (auto* t = o->getComponent<ls::Text>()) t->text = text;
}

void SettingsScreen::refresh() {
    const PlayerSettings& p = PlayerSettings::current();
    const bool zh = chinese();
    setText("Title", word("title", zh));
    for (const char* row : {"music", "effects", "sound", "steering", "sensitivity", "deadzone", "calibrate", "view", "shake",
                            "rumble", "quality", "framecap", "language", "ghost"})
        setText(std::string("Rows/") + row + "/Label", word(row, zh));
    setText("Rows/music/Value", std::to_string(p.musicVolume) + "%");
    setText("Rows/effects/Value", std::to_string(p.effectsVolume) + "%");
    // The player's sound switch, the one the main menu's sound button shows; a pause's own
    // silence is not it.
    setText("Rows/sound/Value", word(MainMenu::isMusic ? "on" : "off", zh));
    setText("Rows/steering/Value", word(PlayerSettings::steeringName(p.steering), zh));
    setText("Rows/sensitivity/Value", fixed(p.tiltSensitivity, 2) + "×");
    setText("Rows/deadzone/Value", fixed(p.deadZone, 2));
    setText("Rows/calibrate/Button/Label", word("setLevel", zh));
    for (const char* row : {"music", "effects", "steering", "sensitivity", "deadzone", "view", "quality", "framecap", "language"}) {
        setText(std::string("Rows/") + row + "/Minus/Label", "−");
        setText(std::string("Rows/") + row + "/Plus/Label", "+");
    }
    for (const char* row : {"sound", "shake", "rumble", "ghost"}) {
        setText(std::string("Rows/") + row + "/Minus/Label", "‹");
        setText(std::string("Rows/") + row + "/Plus/Label", "›");
    }
    // The second view (index 1) is the one from the handlebars; the others follow the bike.
    setText("Rows/view/Value", std::string(word("viewN", zh)) + std::to_string(p.cameraView + 1) + (p.cameraView == 1 ? word("firstPerson", zh) : ""));
    setText("Rows/shake/Value", word(p.cameraShake ? "on" : "off", zh));
    setText("Rows/rumble/Value", word(p.rumble ? "on" : "off", zh));
    setText("Rows/ghost/Value", word(p.ghost ? "on" : "off", zh));
    setText("Rows/quality/Value", word(PlayerSettings::qualityName(p.quality), zh));
    setText("Rows/framecap/Value", p.frameCap == 0 ? word("display", zh) : std::to_string(p.frameCap) + word("fps", zh));
    setText("Rows/language/Value", p.language == "zh" ? "中文" : p.language == "en" ? "English" : word("auto", zh));
    setText("Controls/Label", word("controls", zh));
    setText("Reset/Label", word("reset", zh));
    setText("Back/Label", word("back", zh));
    setText("ControlsPage/Text", word("controlsText", zh));
    setText("ControlsPage/Back/Label", word("back", zh));
}

void SettingsScreen::changed() {
    PlayerSettings& p = PlayerSettings::current();
    p.apply(world());
    // Written off the game thread: a slow or odd file never stalls the screen.
    if (const std::string& file = PlayerSettings::filePath(); !file.empty()) PlayerSettings::saveInBackground(p, file);
    refresh();
}

void SettingsScreen::Change(std::string what) {
    PlayerSettings& p = PlayerSettings::current();
    auto step = [&](const std::string& name) { return what == name + "+" ? 1 : what == name + "-" ? -1 : 0; };
    if (int s = step("music")) {
        p.musicVolume = std::clamp(p.musicVolume + 10 * s, 0, 100);
    } else if (int s = step("effects")) {
        p.effectsVolume = std::clamp(p.effectsVolume + 10 * s, 0, 100);
    } else if (int s = step("sensitivity")) {
        p.tiltSensitivity = std::clamp(p.tiltSensitivity + 0.25f * float(s), PlayerSettings::kMinSensitivity, PlayerSettings::kMaxSensitivity);
    } else if (int s = step("deadzone")) {
        p.deadZone = std::clamp(std::round((p.deadZone + 0.05f * float(s)) * 100) / 100, 0.0f, PlayerSettings::kMaxDeadZone);
    } else if (what == "sound") {
        // The same switch as the main menu's sound button, so both show one state. In a ride the
        // pause keeps the sound paused; the switch then mutes what the resume lets play.
        if (ls::Object* menu = world().find("Menu"); menu && menu->getComponent<MainMenu>()) {
            menu->getComponent<MainMenu>()->Buttons("sound");
        } else {
            MainMenu::isMusic = !MainMenu::isMusic;
            MainMenu::applySoundSwitch(world());
        }
    } else if (int s = step("steering"); s || what == "steering") {
        p.steering = PlayerSettings::Steering((int(p.steering) + (s < 0 ? 2 : 1)) % 3);
    } else if (what == "calibrate") {
        // The phone's tilt right now becomes level.
        p.tiltNeutral = std::clamp(world().input().rawTilt(), -1.0f, 1.0f);
    } else if (int s = step("view"); s || what == "view") {
        p.cameraView = (p.cameraView + (s < 0 ? 3 : 1)) % 4;
    } else if (what == "shake") {
        p.cameraShake = !p.cameraShake;
    } else if (what == "rumble") {
        p.rumble = !p.rumble;
    } else if (what == "ghost") {
        p.ghost = !p.ghost;
    } else if (int s = step("quality"); s || what == "quality") {
        p.quality = PlayerSettings::Quality((int(p.quality) + (s < 0 ? 2 : 1)) % 3);
    } else if (int s = step("framecap"); s || what == "framecap") {
        static const int caps[] = {30, 60, 0};
        int k = p.frameCap == 30 ? 0 : p.frameCap == 60 ? 1 : 2;
        p.frameCap = caps[(k + (s < 0 ? 2 : 1)) % 3];
    } else if (int s = step("language"); s || what == "language") {
        static const char* langs[] = {"auto", "zh", "en"};
        int k = p.language == "zh" ? 1 : p.language == "en" ? 2 : 0;
        p.language = langs[(k + (s < 0 ? 2 : 1)) % 3];
        p.apply(world());
        LanguageManager::refreshFromHost(world());
    } else if (what == "controls" || what == "controlsBack") {
        // The page stands in for the rows and the buttons under them.
        const bool page = what == "controls";
        if (ls::Object* p = controlsPage.get()) p->setActive(page);
        for (const char* name : {"Rows", "Controls", "Reset", "Back"})
            if (ls::Object* o = object().findChild(name)) o->setActive(!page);
        refresh();
        return;
    } else if (what == "reset") {
        p = PlayerSettings{};
    } else if (what == "back") {
        object().setActive(false);
        if (ls::Object* r = returnTo.get()) r->setActive(true);
        return;
    } else {
        return;
    }
    changed();
}
