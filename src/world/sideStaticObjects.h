// Marks roadside scenery that never moves; it has no behaviour.
#pragma once

#include "platform/Component.h"

class sideStaticObjects : public ls::Behaviour {
    LS_COMPONENT(sideStaticObjects)
};

namespace ls {
class Object;
}

/// Thins the roadside props of a road piece just laid to the scenery density of the graphics preset: each prop (a group
/// child of the piece: parts under it, no collider, no component of its own and no behaviour but
/// the scenery marker) is kept or
/// hidden by a draw of its own from `seed` (the piece's place), never from the world's random
/// source, so the game's draws are the same whatever the preset.
void thinScenery(ls::Object& piece, float seed);

