// Interface pictures drawn in code: rounded faces with a drop shadow, and a small set of icons.
#pragma once

#include "platform/Math.h"
#include "platform/render/Texture.h"

#include <string>

namespace ls {

struct BadgeStyle {
    bool face = true;            // false: the icon alone on a clear ground
    Color top{1, 1, 1, 1}, bottom{1, 1, 1, 1};
    float radius = 12;           // corner radius, pixels
    float shadow = 4;            // drop shadow below the face, pixels
    std::string icon;            // empty: none
    Color iconColor{1, 1, 1, 1};
    float iconSize = 0.6f;       // the icon's side as a share of the picture's smaller side
    float iconY = 0.5f;          // the icon's centre, from the face's top (0) to its bottom (1)
};

/// The icon names paintBadge knows, for messages.
extern const char* const kBadgeIcons;
bool isBadgeIcon(const std::string& name);

/// Signed distance to an icon's outline in its own square [-1, 1]² (y up); negative inside.
float badgeIconDistance(const std::string& icon, vec2 p);

/// Paints the whole texture (its width, height and pixels must already be set).
void paintBadge(Texture& t, const BadgeStyle& style);

}  // namespace ls
