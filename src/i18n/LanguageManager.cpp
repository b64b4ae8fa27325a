/*
 * Turns scene texts, fonts and pictures from the language they were authored in into the one in
 * use. One instance registers itself, reads the host's language code and loads the localised
 * pictures; the language in use is then read from that instance. Two paths change a scene:
 * changeText() starts from the authored language in changeType and stops early when that is the
 * one in use, while relabelScene() finds a text in either column and so still works on texts
 * already translated.
 */
#include "i18n/LanguageManager.h"

#include "i18n/LanguageConfig.h"
#include "i18n/Texts.h"
#include "i18n/Translate.h"
#include "platform/Config.h"
#include "platform/World.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"
#include "platform/render/Graphics.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Widgets.h"

#include <charconv>
#include <functional>

ls::Ref<LanguageManager> LanguageManager::_instance;
int LanguageManager::changeType = 2;

LS_REGISTER_COMPONENT(LanguageManager, ls::Behaviour)

void LanguageManager::reflect(ls::TypeBuilder<LanguageManager>& t) {
    t.staticField("_instance", &LanguageManager::_instance)
        .staticField("changeType", &LanguageManager::changeType)
        .field("languagType", &LanguageManager::languagType)
        .field("isChinese", &LanguageManager::isChinese)
        .field("font", &LanguageManager::font)
        .field("printTextArrr", &LanguageManager::printTextArrr)
        .op("changeText", &LanguageManager::changeText);
}

const std::vector<std::string>& LanguageManager::pictureFolders() {
    static const std::vector<std::string> folders{"chinese/Textures", "chinese/Textures/LevelIcon", "chinese/UI 2.0",
                                                  "chinese/UI 2.0/2.0"};
    return folders;
}

void LanguageManager::awake() {
    // destroy() does not leave the function, so a later copy runs the steps below as well, but
    // _instance, and with it the language in use, stays with the first.
    if (!_instance)
        _instance = this;
    else
        world().destroy(object());
    object().setPersistent(true);
    world().log().info("==LanguageManager Awake==");
    // A later copy still says what its scenes are written in.
    if (isChinese) changeType = 1;
    ht.clear();
    languagType = world().host().callActivityInt("getLanguageType");
    // The words are chosen through _instance's languagType, so this must follow the host call
    // above.
    if (_instance.get() == this) giveEngineItsWords(world());
    for (const std::string& folder : pictureFolders()) {
        // Each folder replaces spriteArr, which ends up with the last folder's pictures, the ones
        // changeEnglishImage() searches; ht gathers from all folders.
        spriteArr = ls::loadSpriteFolder(world(), folder);
        for (auto& s : spriteArr)
            if (s) ht.emplace(s->name, s);  // emplace keeps the first picture of a name
    }
}

void LanguageManager::onDestroy() {
    // A later copy being destroyed must not clear the reference to the instance still in use.
    if (_instance.get() == this) _instance.reset();
}

// Codes and types are separate numberings: code 1 is type 1, but code 0 is type 2 and code 2 is
// type 3.
int LanguageManager::languageTypeOfCode(int hostCode) {
    switch (hostCode) {
    case 1: return 1;
    case 0: return 2;
    case 2: return 3;
    case 10: return 4;
    case 9: return 5;
    case 3: return 6;
    case 13: return 7;
    case 8: return 8;
    default: return 2;
    }
}

void LanguageManager::refreshFromHost(ls::World& world) {
    LanguageManager* m = _instance.get();
    if (!m) return;
    // The player's own choice stands as it is; only "automatic" asks the host for the device's.
    const std::string chosen = world.config().get("language");
    // These are host codes, not types: "zh" stores 1 (type 1) and "en" stores 0 (type 2). The
    // field must be set before the two calls below, since both read the language back from it.
    m->languagType = chosen == "zh" ? 1 : chosen == "en" ? 0 : world.host().callActivityInt("getLanguageType");
    giveEngineItsWords(world);
    m->relabelScene();
}

void LanguageManager::giveEngineItsWords(ls::World& world) {
    // say() returns a finished string in the language of the moment, so this has to run again
    // after a change of language.
    world.graphics().setWindowTitle(say(Say::GameName));
    world.config().set(ls::DesktopHost::kNoBrowserKey, say(Say::NoBrowser));
}

std::string LanguageManager::tableForm(const std::string& text, bool chinese) {
    const int want = chinese ? 1 : 2;
    // Searching the wanted column first leaves a text already in that language alone, so a second
    // call changes nothing. As the first equal row wins, a text repeated in the table may come
    // back worded differently after switching there and back.
    if (LanguageConfig::findRow(text, want) >= 0) return text;
    const int row = LanguageConfig::findRow(text, chinese ? 2 : 1);
    return row < 0 ? text : LanguageConfig::languageArray[size_t(row)][size_t(want)];
}

void LanguageManager::relabelScene() {
    const bool chinese = getLanguageType() == 1;
    std::vector<ls::Object*> all;
    world().forEachObject([&](ls::Object& o) {
        if (!o.destroyed()) all.push_back(&o);
    });
    // Showing and hiding waits until the walk is over.
    std::vector<Chinese_show*> shows;
    for (ls::Object* o : all) {
        // Only one of the three is handled: ItemTransalte goes before the table, and Text before
        // TextMesh. Chinese_show is checked separately because it can sit beside any of them.
        if (auto* own = o->getComponent<ItemTransalte>()) {
            own->relabel();
        } else if (auto* text = o->getComponent<ls::Text>()) {
            text->text = tableForm(text->text, chinese);
        } else if (auto* mesh = o->getComponent<ls::TextMesh>()) {
            mesh->text = tableForm(mesh->text, chinese);
        }
        if (auto* show = o->getComponent<Chinese_show>()) shows.push_back(show);
    }
    for (Chinese_show* show : shows) show->apply();
}

int LanguageManager::getLanguageType() {
    const LanguageManager* m = _instance.get();
    return m ? languageTypeOfCode(m->languagType) : 2;
}

std::string LanguageManager::getLanguageText(const std::string& text) const {
    const int type = getLanguageType();
    // With changeType 2 and type 1, the text is sought in column 2 and the row's cell 1 is
    // returned; type 5 gets cell 2, the same text again.
    const int row = LanguageConfig::findRow(text, changeType);
    if (row < 0) return text;
    const auto& cells = LanguageConfig::languageArray[size_t(row)];
    if (changeType == 2) return type == 1 ? cells[1] : cells[2];
    // Chinese scenes: the table has no column for types 3 to 8 (and the third-language list is
    // empty), so they read the English cell, as type 2 does.
    return type == 1 ? cells[1] : cells[2];
}

// The gateway that survives scene loads carries a "Canvas" of its own (its logo screen); the
// interface root to translate is the loaded scene's.
ls::Object* LanguageManager::sceneCanvas(const ls::World& w) {
    std::function<ls::Object*(ls::Object&)> search = [&](ls::Object& o) -> ls::Object* {
        // An inactive or destroyed object ends the search of its whole branch, so a Canvas below
        // it is not found.
        if (!o.activeInHierarchy() || o.destroyed()) return nullptr;
        if (o.name() == "Canvas") return &o;
        for (ls::Object* c : o.children())
            if (ls::Object* found = c ? search(*c) : nullptr) return found;
        return nullptr;
    };
    for (ls::Object* root : w.roots()) {
        if (!root || root->persistent()) continue;
        if (ls::Object* found = search(*root)) return found;
    }
    return nullptr;
}

void LanguageManager::changeText() { changeTextPart(sceneCanvas(world())); }

void LanguageManager::changeTextPart(ls::Object* object) {
    const int type = getLanguageType();
    world().log().info(std::to_string(type) + "+" + std::to_string(sourceType()));
    // Type 3 with English scenes passes this test: the texts come back unchanged, but font and
    // pictures are still swapped. A null from sceneCanvas() ends here.
    if (type == sourceType() || !object) return;
    std::function<void(ls::Object&)> visit = [&](ls::Object& o) {
        translateOne(o);
        // A copy: translating never adds or removes children, but the list is not ours to hold.
        const std::vector<ls::Object*> children = o.children();
        for (ls::Object* c : children)
            if (c) visit(*c);
    };
    visit(*object);
}

std::string LanguageManager::spriteKey(const ls::Sprite& sprite) {
    auto number = [](float v) {
        char buf[32];
        // to_chars writes the shortest form without a terminator, hence the end at r.ptr: a sprite
        // "a" of 64 by 32.5 gives "a_64_32.5".
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    };
    return sprite.name + "_" + number(sprite.width) + "_" + number(sprite.height);
}

void LanguageManager::translateOne(ls::Object& o) {
    // The first widget found decides: with a Text or an Image on the object, the Button's state
    // pictures are not looked at. The font is set even when no row has the text.
    if (auto* text = o.getComponent<ls::Text>()) {
        text->font = font;
        text->text = getLanguageText(text->text);
        return;
    }
    if (auto* image = o.getComponent<ls::Image>()) {
        changeEnglishImage(*image);
        return;
    }
    if (auto* button = o.getComponent<ls::Button>(); button && button->transition == ls::ButtonTransition::SpriteSwap) {
        for (auto* slot : {&button->highlightedSprite, &button->pressedSprite, &button->disabledSprite}) {
            if (!*slot) continue;
            // ht is filed under the loaded pictures' own names, so a slot changes only if one of
            // them is named in the name_width_height form.
            auto it = ht.find(spriteKey(**slot));
            if (it != ht.end() && it->second) *slot = it->second;
        }
    }
}

void LanguageManager::changeEnglishImage(ls::Image& image) {
    if (!image.sprite) return;
    for (auto& s : spriteArr)
        if (s && s->name == image.sprite->name) {
            if (s != image.sprite) image.sprite = s;
            return;
        }
}
