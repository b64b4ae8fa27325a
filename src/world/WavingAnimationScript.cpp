#include "world/WavingAnimationScript.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"

LS_REGISTER_COMPONENT_AS(WavingAnimationScript, ls::Behaviour, "WavingAnimation Script")

void WavingAnimationScript::reflect(ls::TypeBuilder<WavingAnimationScript>&) {}

void WavingAnimationScript::update() {
    auto* r = object().getComponent<ls::Renderer>();
    if (!r) return;
    ls::Material& m = r->material();
    ls::vec4 v = m.getVector("_WaveAndDistance");
    const float step = v.w * world().time().deltaTime * 0.1f;
    const float r1 = world().random().value(), r2 = world().random().value();
    m.setVector("_WaveAndDistance", {v.x + r1 * step, v.y - r2 * step, v.z, v.w});
}
