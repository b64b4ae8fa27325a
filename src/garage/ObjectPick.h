// Helpers shared by the object menu's screens, whose items are flat 3D objects with colliders: a
// ray from the screen's camera through the pointer picks an item by its object's name, and each
// item's look is a texture swapped on its renderer.
#pragma once

#include "i18n/Texts.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ls {
class Camera;
class Renderer;
class Texture;
class World;
}  // namespace ls

namespace objectpick {

/// How far the object menu's rays reach, in world units.
constexpr float kRayLength = 500;
/// A reach standing for "no limit" (the item shop's rays).
constexpr float kUnlimited = 1.0e6f;

/// Casts a ray from `camera` through the screen position (pixels, origin bottom left) and stores
/// what it hit in `hit`. False when there is no camera or nothing is hit.
bool pick(ls::World& world, const ls::Ref<ls::Camera>& camera, ls::vec3 screen, float length, ls::RaycastHit& hit);

/// The name of the object a hit record holds, or "" for none.
const std::string& hitName(const ls::RaycastHit& hit);

/// Sets the main texture of `renderer` to `looks[index]`; nothing for a missing renderer or look.
void setLook(const ls::Ref<ls::Renderer>& renderer, const std::vector<std::shared_ptr<ls::Texture>>& looks, int index);

/// A short notice from the host, in the device's language: what a button that has nothing more to
/// do tells the player, so it never seems dead.
void notice(ls::World& world, Say what);

/// Remembers how a screen was shown, so the press or release that opened it is not taken a second
/// time by the screen it opened: nothing in the frame it was shown, and when a press opened it,
/// not that press's release either.
class OpenedFrame {
public:
    void mark(ls::World& world);
    /// Whether this frame's pointer input belongs to the screen that opened this one.
    bool swallow(ls::World& world);

private:
    std::int64_t frame_ = -1;
    bool pressHeld_ = false;  // opened while the pointer was down; its release is not ours
};

}  // namespace objectpick
