// What the graphics quality preset of the player's settings does: the renderer's options (render
// scale, edge smoothing, shadows, draw distance, glowing lights, effect particles) and how much of
// the roadside scenery is laid. Medium draws the world as far and as full as it always was; low
// trades looks for speed, high adds multisampling, a sun shadow map of the bike, more effect particles and a longer view. None of it
// changes a rule of the game: scenery has no colliders and effect particles never touch anything.
#pragma once

#include "core/PlayerSettings.h"
#include "platform/render/RenderOptions.h"

namespace ls {
class Object;
class World;
}  // namespace ls

namespace GraphicsQuality {

struct Look {
    ls::RenderOptions render;
    float sceneryDensity = 1;  // share of the roadside props laid with each road piece, 0..1
    bool operator==(const Look&) const = default;
};

/// The look of a preset.
Look look(PlayerSettings::Quality quality);

/// Makes the preset take effect at once: the renderer's options from the next frame, the scenery
/// density for road pieces laid from now on.
void apply(ls::World& world, PlayerSettings::Quality quality);

/// The scenery density last applied (1 before any).
float sceneryDensity();

/// Gives a moving thing (bike, vehicle, helicopter, pickup) its soft shadow on the ground; with
/// `mapped` (the rider's bike) its renderers also cast into the sun's shadow map where the preset
/// draws one.
void castShadow(ls::Object& object, bool mapped = false);

}  // namespace GraphicsQuality
