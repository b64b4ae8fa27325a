/*
 * Adds rate times frame time to an offset and writes it to a material chosen once at start, the
 * given one before the renderer's own.
 */
#include "world/scrollUv.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"

LS_REGISTER_COMPONENT(scrollUv, ls::Behaviour)

void scrollUv::reflect(ls::TypeBuilder<scrollUv>& t) {
    t.field("uvAnimationRate", &scrollUv::uvAnimationRate)
        .field("textureName", &scrollUv::textureName)
        .field("mat", &scrollUv::mat)
        .field("uvOffset", &scrollUv::uvOffset);
}

void scrollUv::start() {
    if (mat) target_ = mat.get();
    else if (auto* r = object().getComponent<ls::Renderer>()) target_ = &r->material();
}

void scrollUv::lateUpdate() {
    uvOffset += uvAnimationRate * world().time().deltaTime;
    // The offset has already grown, so it keeps counting with no material to write to.
    if (!target_) return;
    // A changed texture name falls through to the write by name below.
    if (entry_ && entryName_ == textureName) {
        *entry_ = uvOffset;
        return;
    }
    target_->setTextureOffset(textureName, uvOffset);
    entry_ = &target_->offsets[textureName];
    entryName_ = textureName;
}
