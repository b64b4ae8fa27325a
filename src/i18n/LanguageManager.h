// Switching the scenes' texts, fonts and pictures to the device's language. The scenes are authored
// in one language (`changeType`: 2 English, 1 Chinese); on a device of another language the widgets
// of a subtree are translated through the table, given the switcher's font and the localised
// pictures of the same name. One switcher lives for the whole process.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ls {
class Image;
class World;
}

class LanguageManager : public ls::Behaviour {
    LS_COMPONENT(LanguageManager)
public:
    static ls::Ref<LanguageManager> _instance;
    /// The table column the scene texts are written in: 2 English (from the start), 1 Chinese.
    static int changeType;

    int languagType = 1;                           // the host's language code, asked once
    bool isChinese = false;                        // the scenes are authored in Chinese
    std::shared_ptr<ls::Font> font;                // given to every translated text (null: the default font)
    std::vector<std::shared_ptr<ls::Sprite>> spriteArr;  // the pictures of the last picture folder
    std::map<std::string, std::shared_ptr<ls::Sprite>> ht;  // every loaded picture by name, first one wins
    bool printTextArrr = false;

    /// The localised picture folders under the resource store, in load order.
    static const std::vector<std::string>& pictureFolders();

    void awake() override;
    void onDestroy() override;

    /// The game's language type of the host's code: 1 Chinese, 2 English, 3 to 8 others (2 for codes
    /// it does not know). Without a switcher the device counts as English.
    static int getLanguageType();
    /// Asks the host again which language is in use (after the player chose one) and translates the canvas.
    static void refreshFromHost(ls::World& world);
    static int languageTypeOfCode(int hostCode);
    /// The engine knows no language: its own words go to it in the one in use (the window's title,
    /// the toast when no browser opens).
    static void giveEngineItsWords(ls::World& world);
    /// The column of the scene texts as a language type: 2 English, else 1.
    static int sourceType() { return changeType == 2 ? 2 : 1; }
    /// The text in the device's language through the table; unchanged when no row has it.
    std::string getLanguageText(const std::string& text) const;
    /// Every text of the loaded scene (and of the objects that outlive it) in the language in use
    /// now, after the player chose another: replacement texts, table texts in either direction, and
    /// the objects shown for one language only.
    void relabelScene();
    /// The table's form of a text in the given language, from whichever column holds it; unchanged
    /// when no row has it.
    static std::string tableForm(const std::string& text, bool chinese);
    /// Translates the object named "Canvas" and everything under it.
    void changeText();
    /// The first active "Canvas" of the loaded scene, passing over objects that survive scene loads.
    static ls::Object* sceneCanvas(const ls::World& w);
    /// Translates `object` and everything under it, inactive objects included.
    void changeTextPart(ls::Object* object);
    /// Swaps the widget's picture for the localised picture of the same name, if there is one.
    void changeEnglishImage(ls::Image& image);

    /// The name-table key of a button's state picture: name_width_height.
    static std::string spriteKey(const ls::Sprite& sprite);

private:
    void translateOne(ls::Object& o);
};
