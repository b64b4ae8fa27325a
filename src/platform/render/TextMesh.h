// A text in the world (the 3D text of buttons, wallets and award messages), drawn with the same
// glyph renderer as the interface.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>

namespace ls {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class TextMesh : public Component {
    LS_COMPONENT(TextMesh)
public:
    std::string text;
    std::shared_ptr<Font> font;
    float characterSize = 1;   // world units per em at scale 1
    int fontSize = 32;         // glyph raster size
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    // A rim around every glyph, so the text reads over a busy scene; none while transparent.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0.06f;  // em units

    bool hasTint() const override { return true; }
    Color tint() const override { return color; }
    void setTint(Color c) override { color = c; }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace ls

LS_ENUM(ls::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
        {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8});
