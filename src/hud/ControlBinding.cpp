#include "hud/ControlBinding.h"

#include "core/RunState.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

LS_REGISTER_COMPONENT(ControlBinding, ls::Behaviour)

void ControlBinding::reflect(ls::TypeBuilder<ControlBinding>& t) {
    t.field("key", &ControlBinding::key)
        .field("buttonName", &ControlBinding::buttonName)
        .field("camera", &ControlBinding::camera)
        .field("rayLength", &ControlBinding::rayLength)
        .field("target", &ControlBinding::target)
        .field("pressOp", &ControlBinding::pressOp)
        .field("releaseOp", &ControlBinding::releaseOp)
        .field("pressArg", &ControlBinding::pressArg)
        .field("releaseArg", &ControlBinding::releaseArg)
        .field("clickOp", &ControlBinding::clickOp)
        .field("clickArg", &ControlBinding::clickArg);
}

void ControlBinding::update() {
    ls::Input& in = world().input();
    if (!key.empty()) {
        if (in.getKeyDown(key) && !keyHeld_) {
            keyHeld_ = true;
            send(pressOp, pressArg);
        }
        if (in.getKeyUp(key) && keyHeld_) {
            keyHeld_ = false;
            send(releaseOp, releaseArg);
        }
    }
    // The settings screen, when open over the ride's buttons, takes the pointer (asked only when
    // the pointer went down or up: otherwise a button has nothing to do).
    if (!buttonName.empty() && (in.getMouseButtonDown(0) || in.getMouseButtonUp(0)) && !SettingsScreenState::isOpen(world())) {
        if (in.getMouseButtonDown(0) && !buttonHeld_ && buttonUnderPointer()) {
            buttonHeld_ = true;
            send(pressOp, pressArg);
        }
        if (in.getMouseButtonUp(0)) {
            // A click is a release over the button, wherever the press was (as the in-game
            // buttons act on the button under the release point).
            if (!clickOp.empty() && buttonUnderPointer()) send(clickOp, clickArg);
            if (buttonHeld_) {
                buttonHeld_ = false;
                send(releaseOp, releaseArg);
            }
        }
    }
}

// Hiding the control mid-hold still ends the hold, so nothing stays pressed behind a menu.
void ControlBinding::onDisable() {
    if (object().destroyed()) return;
    if (keyHeld_ || buttonHeld_) send(releaseOp, releaseArg);
    keyHeld_ = buttonHeld_ = false;
}

bool ControlBinding::buttonUnderPointer() const {
    ls::Camera* cam = camera.get();
    if (!cam || !cam->isActiveAndEnabled()) return false;
    const ls::vec2 p = world().input().mousePosition();
    auto hit = world().physics().raycast(cam->screenPointToRay(ls::vec3(p, 0)), rayLength);
    return hit && hit->object && hit->object->name() == buttonName;
}

void ControlBinding::send(const std::string& op, const ls::Value& arg) {
    ls::Object* o = target.get();
    if (op.empty() || !o || o->destroyed()) return;
    world().sendMessage(*o, op, arg);
}
