/*
 * Lets the player pick an environment by ray and passes the matching scene name on through a
 * static string. Presses handle "BACK" and the items that only give a notice; releases handle the
 * scene items. Both handlers share one hit record, which each fills with its own ray before
 * reading it.
 */
#include "garage/levelSelection.h"

#include "sound/SoundController.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/input/Input.h"

#include <map>

std::string levelSelection::levelName;

LS_REGISTER_COMPONENT(levelSelection, ls::Behaviour)

void levelSelection::reflect(ls::TypeBuilder<levelSelection>& t) {
    t.field("uiCamera", &levelSelection::uiCamera)
        .field("BIKESelection", &levelSelection::BIKESelection)
        .field("LadingSpin", &levelSelection::LadingSpin)
        .staticField("levelName", &levelSelection::levelName)
        .op("MouseDown", &levelSelection::MouseDown)
        .op("MouseUp", &levelSelection::MouseUp);
}

namespace {

// Keys are the names of the clickable objects, values the scenes to load. A new environment needs
// an entry here and an object with exactly that name, including case.
const std::map<std::string, std::string>& sceneOfItem() {
    static const std::map<std::string, std::string> scenes{
        {"highway", "highWayGameplay"},
        {"city", "cityGameplay"},
        {"NightCity", "NightGameplay"},
        {"UrbanCity", "UrbanGameplay"},
    };
    return scenes;
}

void punch(ls::Object& o) { ls::tween::punchScale(o).amount({1, 1, 0}).time(0.3f).start(); }

}  // namespace

void levelSelection::onEnable() { opened_.mark(world()); }

void levelSelection::update() {
    if (opened_.swallow(world())) return;
    auto& in = world().input();
    const ls::vec3 pointer(in.mousePosition(), 0);
    if (in.getMouseButtonDown(0)) MouseDown(pointer);
    if (in.getMouseButtonUp(0)) MouseUp(pointer);
}

void levelSelection::MouseDown(ls::vec3 position) {
    if (!objectpick::pick(world(), uiCamera, position, objectpick::kRayLength, hit)) return;
    if (auto* s = SoundController::Static.get()) s->PlayClickSound();
    const std::string& name = objectpick::hitName(hit);
    // "BACK" acts on the press, unlike the scene items, which wait for the release.
    if (name == "BACK") {
        if (auto* o = BIKESelection.get()) o->setActive(true);
        object().setActive(false);
    } else if (name == "dayLight" || name == "Sunny") {
        punch(*hit.object);
        objectpick::notice(world(), Say::OnlyDaySunny);
    }
}

void levelSelection::MouseUp(ls::vec3 position) {
    if (!objectpick::pick(world(), uiCamera, position, objectpick::kRayLength, hit)) return;
    const std::string& name = objectpick::hitName(hit);
    if (name == "BACK") {
        punch(*hit.object);
        return;
    }
    // The lookup decides by the object under the release alone, so a press that began elsewhere
    // still chooses this item. Names without a scene do nothing.
    auto found = sceneOfItem().find(name);
    if (found == sceneOfItem().end()) return;
    // The name is set before the loading sign is activated, because the sign takes the scene to
    // load from it.
    levelName = found->second;
    if (auto* o = LadingSpin.get()) o->setActive(true);
    object().setActive(false);
}
