// Interface widgets written in a scene file: fields by name, enum names, bindings and assets.
#include "UiScene.h"

#include "platform/scene/SceneManager.h"

using namespace ls;

namespace {

// Loads interface scenes from JSON text, checks that the fields arrive in the widgets, then works
// the loaded menu by pointer and key. Enum values, sprites, fonts and click targets are all given
// as names and have to be resolved during loading. The menu brings its own canvas and receiver, so
// clicks land in that receiver's log and not in the scene helper's. The receiver's type is
// registered in PointerTest.cpp, so both files must be built into the same program. Loading
// returns false and fills a problem list when a field is unknown.
const char* kMenu = R"({ "objects": [
  { "name": "MenuReceiver", "components": [ { "type": "ClickLog" } ] },
  { "name": "Menu", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1 } ],
    "children": [
      { "name": "Play",
        "components": [
          { "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 100], "sizeDelta": [300, 90] },
          { "type": "Image", "sprite": "chinese/UI 2.0/start", "color": "#ffcc00" },
          { "type": "Button", "transition": "SpriteSwap", "pressedSprite": "start_pressed",
            "onClickTargets": ["MenuReceiver"], "onClickOps": ["hit"], "onClickArgs": ["play"], "shortcutKey": "Return" },
          { "type": "Selectable", "selectable": true } ],
        "children": [
          { "name": "Label", "components": [ { "type": "Text", "text": "PRice  :     1000 ", "font": "default", "fontSize": 30,
                                               "alignment": "MiddleLeft", "wrap": false, "raycastTarget": false } ] } ] },
      { "name": "Gauge", "components": [
          { "type": "RectTransform", "sizeDelta": [100, 100] },
          { "type": "Image", "filled": true, "fillMethod": "Radial360", "fillAmount": 0.5, "fillOrigin": 2 } ] },
      { "name": "Nitro", "components": [ { "type": "RectTransform" }, { "type": "Slider", "maxValue": 100, "value": 40 } ] }
    ] }
] })";

}  // namespace

TEST(SceneFile, WidgetsLoadByNameAndWork) {
    UiScene s;  // its own canvas and receiver are not used here
    std::vector<SceneProblem> problems;
    // Stops the test on failure, because the lookups below dereference what they find; the first
    // problem is printed as the reason.
    ASSERT_TRUE(s.world.scenes().loadText(kMenu, "menu.json", problems)) << (problems.empty() ? "" : problems[0].toString());
    Object* play = s.world.findPath("Menu/Play");
    ASSERT_NE(play, nullptr);
    auto* button = play->getComponent<Button>();
    EXPECT_EQ(button->transition, ButtonTransition::SpriteSwap);
    ASSERT_NE(button->pressedSprite, nullptr);
    // The sprite keeps the full name used in the scene file, folders included.
    EXPECT_EQ(play->getComponent<Image>()->sprite->name, "chinese/UI 2.0/start");
    auto* label = s.world.findPath("Menu/Play/Label")->getComponent<Text>();
    EXPECT_EQ(label->alignment, TextAlign::MiddleLeft);
    EXPECT_FALSE(label->raycastTarget);
    ASSERT_NE(label->font, nullptr);
    EXPECT_EQ(s.world.findPath("Menu/Gauge")->getComponent<Image>()->fillMethod, FillMethod::Radial360);

    // Matching height on a screen twice as tall: everything doubles. Play sits at 1280 ± 300, 200 ± 90.
    s.world.graphics().resize(2560, 1440);
    auto* receiver = s.world.findPath("MenuReceiver")->getComponent<ClickLog>();
    // Anchored at the bottom middle and raised by 100, Play is centred at (640, 100) in reference
    // units; the scale of 1440 / 720 = 2 puts that at (1280, 200) in pixels.
    s.tap({1280, 200});
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"play"});
    // The shortcut runs the same click binding as the tap, so the same argument is logged again.
    s.world.input().pressKey("Return");
    s.frame();
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"play", "play"}));
}

TEST(SceneFile, UnknownWidgetFieldsAreReported) {
    UiScene s;
    std::vector<SceneProblem> problems;
    // The misspelled "txt" is the one thing wrong here, so the first problem must be about it.
    const char* bad = R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "T", "components": [ { "type": "Text", "txt": "typo" } ] } ] } ] })";
    EXPECT_FALSE(s.world.scenes().loadText(bad, "bad.json", problems));
    ASSERT_FALSE(problems.empty());
    // The message has to contain the field's name, so that the author of a scene can find the
    // typo.
    EXPECT_NE(problems[0].toString().find("txt"), std::string::npos);
}
