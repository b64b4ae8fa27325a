#include "hud/SteerButtons.h"

#include "core/PlayerSettings.h"
#include "core/RunState.h"
#include "garage/ObjectPick.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

LS_REGISTER_COMPONENT(SteerButtons, ls::Behaviour)

void SteerButtons::reflect(ls::TypeBuilder<SteerButtons>& t) {
    t.field("camera", &SteerButtons::camera)
        .field("left", &SteerButtons::left)
        .field("right", &SteerButtons::right)
        .field("leftLooks", &SteerButtons::leftLooks)
        .field("rightLooks", &SteerButtons::rightLooks)
        .field("rayLength", &SteerButtons::rayLength);
}

bool SteerButtons::shown() { return PlayerSettings::current().steering == PlayerSettings::Steering::Buttons; }

void SteerButtons::update() {
    const bool show = shown();
    for (ls::Object* b : {left.get(), right.get()})
        if (b && b->activeSelf() != show) b->setActive(show);
    bool held[2] = {false, false};
    // The settings screen, when open over the ride, takes the pointer (asked only while a finger
    // or the pointer is down).
    ls::Input& in = world().input();
    if (show && (!in.touches().empty() || in.getMouseButton(0)) && !SettingsScreenState::isOpen(world())) {
        auto press = [&](ls::vec2 p) {
            const int side = sideAt(p);
            if (side) held[side < 0 ? 0 : 1] = true;
        };
        // Every finger counts, so one thumb can steer while the other brakes or boosts.
        for (const ls::Touch& t : in.touches())
            if (t.phase != ls::Touch::Phase::Ended) press(t.position);
        if (in.getMouseButton(0)) press(in.mousePosition());
    }
    hold(-1, held[0]);
    hold(+1, held[1]);
}

// A hidden or removed control lets go, so the bike never steers on by itself behind a menu.
void SteerButtons::onDisable() {
    if (object().destroyed()) return;
    hold(-1, false);
    hold(+1, false);
}

int SteerButtons::sideAt(ls::vec2 p) const {
    ls::Camera* cam = camera.get();
    ls::RaycastHit hit;
    if (!cam || !cam->isActiveAndEnabled() || !objectpick::pick(world(), camera, ls::vec3(p, 0), rayLength, hit)) return 0;
    auto is = [&](const ls::Object* button) { return button && button->activeInHierarchy() && hit.object == button; };
    return is(left.get()) ? -1 : is(right.get()) ? +1 : 0;
}

void SteerButtons::hold(int side, bool on) {
    bool& was = held_[side < 0 ? 0 : 1];
    if (was == on) return;
    was = on;
    world().input().holdSteerButton(side, on);
    ls::Object* button = side < 0 ? left.get() : right.get();
    const auto& looks = side < 0 ? leftLooks : rightLooks;
    ls::Object* face = button ? button->findChild("Face") : nullptr;
    auto* r = face ? face->getComponent<ls::Renderer>() : nullptr;
    if (r && looks.size() >= 2) r->material().mainTexture = looks[on ? 1 : 0];
}
