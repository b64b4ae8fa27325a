/*
 * Drives a menu of 3D items. Each frame update() first tracks whether the held pointer has become
 * a drag, then passes presses to MouseDown() for the pressed look and releases to MouseUp() for
 * the action. Opening another screen activates its object and hides this one, while the web pages
 * take their addresses from the configuration.
 */
#include "garage/mm.h"

#include "sound/SoundController.h"
#include "platform/Config.h"
#include "platform/World.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneManager.h"

#include <glm/geometric.hpp>
#include <string>

LS_REGISTER_COMPONENT(mm, ls::Behaviour)

void mm::reflect(ls::TypeBuilder<mm>& t) {
    t.field("uiCamera", &mm::uiCamera)
        .field("menuButtonRenders", &mm::menuButtonRenders)
        .field("buttonTexture", &mm::buttonTexture)
        .field("storeObject", &mm::storeObject)
        .field("BIKESelection", &mm::BIKESelection)
        .field("isDrag", &mm::isDrag)
        .field("dragPixels", &mm::dragPixels)
        .field("backSceneIndex", &mm::backSceneIndex)
        .op("MouseDown", &mm::MouseDown)
        .op("MouseUp", &mm::MouseUp);
}

namespace {

// The order is a contract with menuButtonRenders: the item at index k wears its look on renderer
// k, so "Store" must be linked at index 1.
const char* const kItems[] = {"Play", "Store", "more", "RateUs", "Quit"};

// A setting that is empty opens nothing, so a page can be left out by configuration.
void openPage(ls::World& w, const char* setting) {
    const std::string url = w.config().get(setting);
    if (!url.empty()) w.host().openUrl(url);
}

}  // namespace

void mm::onEnable() { opened_.mark(world()); }

void mm::update() {
    auto& in = world().input();
    const ls::vec2 pointer = in.mousePosition();
    // Tracking runs even in frames that are swallowed below, so pressedAt_ belongs to the current
    // press and a later release is not measured from an old one.
    if (in.getMouseButtonDown(0)) {
        pressedAt_ = pointer;
        isDrag = false;
    }
    // The release frame is tested too, which catches a jump made in the last frame. With the
    // default 12 pixels, moving 9 right and 9 up (about 12.7) is a drag, 8 and 8 (about 11.3) is
    // not. Once set, the flag holds until the next press, even if the pointer comes back.
    if ((in.getMouseButton(0) || in.getMouseButtonUp(0)) && glm::distance(pointer, pressedAt_) > dragPixels) isDrag = true;
    // The press or release that opened this screen belongs to the screen it came from.
    if (opened_.swallow(world())) return;
    if (in.getMouseButtonDown(0)) MouseDown(ls::vec3(pointer, 0));
    if (in.getMouseButtonUp(0)) MouseUp(ls::vec3(pointer, 0));
    if (in.getBackUp()) world().scenes().loadScene(backSceneIndex);
}

void mm::MouseDown(ls::vec3 position) {
    if (!objectpick::pick(world(), uiCamera, position, objectpick::kRayLength, hit)) return;
    if (auto* s = SoundController::Static.get()) s->PlayClickSound();
    const std::string& name = objectpick::hitName(hit);
    // The size check lets the menu work with fewer renderers linked than there are names.
    for (size_t k = 0; k < std::size(kItems); ++k)
        if (name == kItems[k] && k < menuButtonRenders.size()) objectpick::setLook(menuButtonRenders[k], buttonTexture, 1);
}

void mm::MouseUp(ls::vec3 position) {
    if (isDrag) return;
    for (const auto& r : menuButtonRenders) objectpick::setLook(r, buttonTexture, 0);
    if (!objectpick::pick(world(), uiCamera, position, objectpick::kRayLength, hit)) return;
    const std::string& name = objectpick::hitName(hit);
    if (name == "Play") {
        if (auto* o = BIKESelection.get()) o->setActive(true);
        object().setActive(false);
    } else if (name == "Store") {
        if (auto* o = storeObject.get()) o->setActive(true);
        object().setActive(false);
    } else if (name == "more") {
        openPage(world(), "moreGamesUrl");
    } else if (name == "RateUs") {
        openPage(world(), "storeUrl");
    } else if (name == "Quit") {
        world().scenes().loadScene(backSceneIndex);
    }
}
