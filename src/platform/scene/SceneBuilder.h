// Turns checked descriptions into scene objects, and copies live objects. Both open a world batch
// so awake/onEnable run only once every object, component and reference of the copy is in place.
#pragma once

#include "platform/Math.h"
#include "platform/scene/PrefabDesc.h"

namespace ls {

class World;
class Object;

/// Builds every object of `d` at the world's root level; returns the first root (or nullptr).
/// With `rootPosition`/`rootRotation` the first root is placed there instead of where `d` says.
Object* buildDesc(World& world, const PrefabDesc& d, const vec3* rootPosition = nullptr,
                  const quat* rootRotation = nullptr);

/// A copy of a live object and its descendants with every registered field of every component;
/// references into the copied tree point into the copy. Placed at `position`/`rotation`, or where
/// the original is when `keepTransform` is set.
Object* copyLive(World& world, Object& original, vec3 position, quat rotation, bool keepTransform);

}  // namespace ls
