/*
 * Watches a static flag shared by all its instances: start() sets it to true, and while it is
 * false update() disables the Animation on its own object.
 */
#include "rider/StopTyreSript.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Animation.h"

LS_REGISTER_COMPONENT(StopTyreSript, ls::Behaviour)

bool StopTyreSript::TryeAnimation = true;

void StopTyreSript::reflect(ls::TypeBuilder<StopTyreSript>& t) { t.staticField("TryeAnimation", &StopTyreSript::TryeAnimation); }

void StopTyreSript::start() { TryeAnimation = true; }

void StopTyreSript::update() {
    if (TryeAnimation) return;
    if (auto* anim = object().getComponent<ls::Animation>()) anim->setEnabled(false);
}
