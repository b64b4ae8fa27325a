#include "world/uvscro.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"

LS_REGISTER_COMPONENT(uvscro, ls::Behaviour)

void uvscro::reflect(ls::TypeBuilder<uvscro>& t) {
    t.field("materialIndex", &uvscro::materialIndex)
        .field("uvAnimationRate", &uvscro::uvAnimationRate)
        .field("uvAnimationRate2", &uvscro::uvAnimationRate2)
        .field("textureName", &uvscro::textureName)
        .field("textureName2", &uvscro::textureName2)
        .field("uvOffset", &uvscro::uvOffset)
        .field("uvOffset2", &uvscro::uvOffset2);
}

void uvscro::lateUpdate() {
    float dt = world().time().deltaTime;
    uvOffset += uvAnimationRate * dt;
    uvOffset2 += uvAnimationRate2 * dt;
    auto* r = object().getComponent<ls::Renderer>();
    // A renderer has one material: any other index names nothing to scroll.
    if (!r || !r->enabled() || materialIndex != 0) return;
    ls::Material& m = r->material();
    m.setTextureOffset(textureName, uvOffset);
    m.setTextureOffset(textureName2, uvOffset2);
}
