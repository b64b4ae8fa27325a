// Scrolls two textures of one of its renderer's materials at their own rates. The offsets keep
// growing while the renderer is switched off; they are only written while it is on.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <memory>
#include <string>

namespace ls {
class Renderer;
}  // namespace ls

class uvscro : public ls::Behaviour {
    LS_COMPONENT(uvscro)
public:
    int materialIndex = 0;                  // which of the renderer's materials (renderers here have one)
    ls::vec2 uvAnimationRate{1, 0};         // texture units per second
    ls::vec2 uvAnimationRate2{1, 0};
    std::string textureName = "_MainTex";
    std::string textureName2 = "_MainTex";
    ls::vec2 uvOffset{0};
    ls::vec2 uvOffset2{0};

    void lateUpdate() override;

private:
    // The renderer found last time and the material entries written, so a frame need not search
    // the components and the offsets by name again. The renderer stays the first live one until it
    // is destroyed (components are only ever added after it); a renderer keeps its own material
    // for life, and an entry written stays in its material.
    std::weak_ptr<ls::Component> rendererAlive_;
    ls::Renderer* renderer_ = nullptr;
    std::string writtenName_, writtenName2_;
    ls::vec2* offset_ = nullptr;
    ls::vec2* offset2_ = nullptr;
};
