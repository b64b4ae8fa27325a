/*
 * Pointer helpers for object menus: picking by a ray, swapping button looks, ignoring the click
 * that opened a panel, and showing short notices. A panel calls OpenedFrame::mark when enabled and
 * swallow at the top of each update, before it reads the pointer.
 */
#include "garage/ObjectPick.h"

#include "host/ADManager.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/host/HostBridge.h"
#include "platform/Config.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include <string>

namespace objectpick {

bool pick(ls::World& world, const ls::Ref<ls::Camera>& camera, ls::vec3 screen, float length, ls::RaycastHit& hit) {
    auto* cam = camera.get();
    if (!cam) return false;
    auto found = world.physics().raycast(cam->screenPointToRay(screen), length);
    if (!found || !found->object) return false;
    // Written only on success, so a miss leaves the caller's previous hit unchanged.
    hit = *found;
    return true;
}

const std::string& hitName(const ls::RaycastHit& hit) {
    // Static, so the returned reference stays valid when there is no object.
    static const std::string none;
    return hit.object ? hit.object->name() : none;
}

void setLook(const ls::Ref<ls::Renderer>& renderer, const std::vector<std::shared_ptr<ls::Texture>>& looks, int index) {
    auto* r = renderer.get();
    if (!r || index < 0 || size_t(index) >= looks.size()) return;
    r->material().mainTexture = looks[size_t(index)];
}

void OpenedFrame::mark(ls::World& world) {
    frame_ = world.time().frameCount;
    const auto& in = world.input();
    // A press that also ends in this frame needs no further watching, since the frame check in
    // swallow covers it.
    pressHeld_ = in.getMouseButton(0) && !in.getMouseButtonUp(0);
}

bool OpenedFrame::swallow(ls::World& world) {
    if (frame_ == world.time().frameCount) return true;
    if (!pressHeld_) return false;
    const auto& in = world.input();
    if (in.getMouseButtonUp(0)) {
        pressHeld_ = false;
        return true;
    }
    // The button is up although no release was seen here, so the watch ends and the next click
    // counts.
    if (!in.getMouseButton(0)) pressHeld_ = false;
    return false;
}

void notice(ls::World& world, Say what) {
    const std::string text = say(what);
    // Through the gateway when it is there (it came with the splash); straight to the host when
    // the garage was opened on its own.
    if (ADManager* m = ADManager::_instance.get())
        m->androidToast(text);
    else
        world.host().callStatic(world.config().get("hostActivityClass"), "androidToast", text);
}

}  // namespace objectpick
