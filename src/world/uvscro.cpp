/*
 * Advances two texture offsets each frame and writes them to the renderer's material, through
 * pointers kept from the last write by name.
 */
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
    ls::Renderer* r = renderer_;
    // With no renderer found the pointer stays null, so the search repeats each frame until one
    // appears.
    if (!r || rendererAlive_.expired() || r->destroyed()) {
        r = object().getComponent<ls::Renderer>();
        renderer_ = r;
        rendererAlive_ = r ? r->weak_from_this() : std::weak_ptr<ls::Component>();
        // Both point into the old renderer's material, so they are cleared before a new one is
        // used.
        offset_ = offset2_ = nullptr;
    }
    // A renderer has one material: any other index names nothing to scroll.
    if (!r || !r->enabled() || materialIndex != 0) return;
    ls::Material& m = r->material();
    // A change of either name redoes both writes, since each pointer belongs to the name it was
    // taken under.
    if (!offset_ || writtenName_ != textureName || writtenName2_ != textureName2) {
        // The same writes as setting each offset by name, remembered: the second wins when both
        // names are one.
        m.setTextureOffset(textureName, uvOffset);
        m.setTextureOffset(textureName2, uvOffset2);
        // With equal names both pointers lead to one entry, and uvOffset2 still wins in later
        // frames because it is stored last.
        offset_ = &m.offsets[textureName];
        offset2_ = &m.offsets[textureName2];
        writtenName_ = textureName;
        writtenName2_ = textureName2;
        return;
    }
    *offset_ = uvOffset;
    *offset2_ = uvOffset2;
}
