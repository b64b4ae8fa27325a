/*
 * Drifts two components of a material vector by random steps each frame. The first write goes by
 * name; later ones use a pointer to the entry it made, for as long as the renderer lives.
 */
#include "world/WavingAnimationScript.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"

#include <string>

LS_REGISTER_COMPONENT_AS(WavingAnimationScript, ls::Behaviour, "WavingAnimation Script")

void WavingAnimationScript::reflect(ls::TypeBuilder<WavingAnimationScript>&) {}

namespace {
const std::string kWave = "_WaveAndDistance";
}

void WavingAnimationScript::update() {
    ls::Renderer* r = renderer_;
    if (!r || rendererAlive_.expired() || r->destroyed()) {
        r = object().getComponent<ls::Renderer>();
        renderer_ = r;
        rendererAlive_ = r ? r->weak_from_this() : std::weak_ptr<ls::Component>();
        // This points into the old renderer's material, so it is dropped with that renderer and
        // the next write goes by name again.
        wave_ = nullptr;
    }
    if (!r) return;
    ls::Material& m = r->material();
    ls::vec4 v = wave_ ? *wave_ : m.getVector(kWave);
    const float step = v.w * world().time().deltaTime * 0.1f;
    const float r1 = world().random().value(), r2 = world().random().value();
    const ls::vec4 next{v.x + r1 * step, v.y - r2 * step, v.z, v.w};
    if (wave_) {
        *wave_ = next;
    } else {
        m.setVector(kWave, next);
        wave_ = &m.vectors[kWave];
    }
}
