/*
 * Fits the scenes' widgets to the player's language through the one LanguageManager. Two
 * components hand their whole subtree to changeTextPart, one at start and one on request.
 * ItemTransalte instead swaps in its own text and picture once, and keeps the authored text so
 * that relabel can switch back and forth later. The last two components leave texts alone and show
 * or hide objects by whether getLanguageType returns 1.
 */
#include "i18n/Translate.h"

#include "i18n/LanguageManager.h"
#include "platform/World.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Widgets.h"

// Shared by all instances and not set back in this class, so a reloaded scene finds it still true.
bool guoneishow::hasshow = false;

LS_REGISTER_COMPONENT(TranslateObject, ls::Behaviour)
LS_REGISTER_COMPONENT(TranslateObject_enable, ls::Behaviour)
LS_REGISTER_COMPONENT(ItemTransalte, ls::Behaviour)
LS_REGISTER_COMPONENT(Chinese_show, ls::Behaviour)
LS_REGISTER_COMPONENT(guoneishow, ls::Behaviour)

void TranslateObject::reflect(ls::TypeBuilder<TranslateObject>&) {}
void TranslateObject_enable::reflect(ls::TypeBuilder<TranslateObject_enable>& t) {
    t.op("changetext", &TranslateObject_enable::changetext);
}
void ItemTransalte::reflect(ls::TypeBuilder<ItemTransalte>& t) {
    t.field("transstr", &ItemTransalte::transstr).field("trancsprite", &ItemTransalte::trancsprite);
}
void Chinese_show::reflect(ls::TypeBuilder<Chinese_show>& t) { t.field("chinaShow", &Chinese_show::chinaShow); }
void guoneishow::reflect(ls::TypeBuilder<guoneishow>& t) {
    t.field("loading", &guoneishow::loading).staticField("hasshow", &guoneishow::hasshow);
}

// Without a switcher in the process there is nothing to translate with: these components then
// leave their widgets as authored.

void TranslateObject::start() {
    if (auto* m = LanguageManager::_instance.get()) m->changeTextPart(&object());
}

void TranslateObject_enable::changetext() {
    // Logged before the translation, so the log shows the text that is about to be looked up.
    if (auto* text = object().getComponent<ls::Text>()) world().log().info(text->text);
    if (auto* m = LanguageManager::_instance.get()) m->changeTextPart(&object());
}

void ItemTransalte::start() { apply(); }
void ItemTransalte::onEnable() {
    // One made in code is enabled before its replacement is given: it waits for its start.
    if (!transstr.empty() || trancsprite) apply();
}

namespace {

// Gives a pointer into the component itself, so callers read and overwrite the text in place. A
// Text is preferred over a TextMesh, and null means the object has neither.
std::string* widgetText(ls::Object& o) {
    if (auto* text = o.getComponent<ls::Text>()) return &text->text;
    // The world's 3D texts (the in-ride buttons, signs and notices) are read like the interface's.
    if (auto* mesh = o.getComponent<ls::TextMesh>()) return &mesh->text;
    return nullptr;
}

}  // namespace

// Both onEnable and start come here, and applied_ lets the work happen once. It is set only when a
// manager exists, so a call made too early leaves the next one free to try again.
void ItemTransalte::apply() {
    const LanguageManager* m = LanguageManager::_instance.get();
    if (applied_ || !m) return;
    applied_ = true;
    // Kept even when no replacement follows, because relabel compares against it after a later
    // change of language.
    if (std::string* t = widgetText(object())) authored_ = *t;
    const bool chineseDevice = LanguageManager::getLanguageType() == 1;
    // Equal flags mean the authored text already suits the player. Type 1 with isChinese true
    // keeps it, as does another type with isChinese false; type 1 with isChinese false goes on to
    // the replacement.
    if (chineseDevice == m->isChinese) return;
    if (auto* text = object().getComponent<ls::Text>()) {
        if (m->font && m->font != text->font) text->font = m->font;
        text->text = transstr;
    }
    if (auto* mesh = object().getComponent<ls::TextMesh>()) {
        if (m->font && m->font != mesh->font) mesh->font = m->font;
        mesh->text = transstr;
    }
    if (auto* image = object().getComponent<ls::Image>(); image && trancsprite) image->sprite = trancsprite;
    // A RawImage holds a texture and no sprite, so it takes the texture behind the replacement
    // sprite.
    if (auto* raw = object().getComponent<ls::RawImage>(); raw && trancsprite && raw->texture != trancsprite->texture)
        raw->texture = trancsprite->texture;
}

void ItemTransalte::relabel() {
    const LanguageManager* m = LanguageManager::_instance.get();
    std::string* t = widgetText(object());
    if (!m || !t) return;
    if (!applied_) {
        apply();  // not seen yet: the language in use now is the one to start with
        return;
    }
    // Either form may be showing, depending on the language before the change, so both count as
    // ours to replace.
    if (*t != authored_ && *t != transstr) return;
    const bool chineseDevice = LanguageManager::getLanguageType() == 1;
    *t = chineseDevice == m->isChinese ? authored_ : transstr;
}

void Chinese_show::start() { apply(); }
void Chinese_show::onEnable() { apply(); }

// Called from onEnable too, so an object switched on by other code in the wrong language hides
// itself again. With english_show and type 1 the result is false, and the object is hidden.
void Chinese_show::apply() {
    const bool chinese = LanguageManager::getLanguageType() == 1;
    object().setActive(chinaShow == chinese_show ? chinese : !chinese);
}

void guoneishow::start() {
    ls::Object* companion = loading.get();
    if (LanguageManager::getLanguageType() == 1) {
        object().setActive(true);
        // Once the companion has been shown, later starts leave it as the scene has it. In the
        // other language it is hidden and hasshow stays untouched.
        if (companion && !hasshow) {
            hasshow = true;
            companion->setActive(true);
        }
    } else {
        object().setActive(false);
        if (companion) companion->setActive(false);
    }
}
