// Scrolls one texture of a material (water, clouds, a shimmering road): after every frame's
// updates the offset grows by the rate times the frame time.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <memory>
#include <string>

namespace ls {
class Material;
}

class scrollUv : public ls::Behaviour {
    LS_COMPONENT(scrollUv)
public:
    ls::vec2 uvAnimationRate{1, 0};       // texture units per second
    std::string textureName = "_MainTex";
    std::shared_ptr<ls::Material> mat;    // none: this object's renderer's own material
    ls::vec2 uvOffset{0};

    void start() override;
    void lateUpdate() override;

private:
    ls::Material* target_ = nullptr;
    // The offset entry written last, under this name: it stays in the material once written.
    ls::vec2* entry_ = nullptr;
    std::string entryName_;
};
