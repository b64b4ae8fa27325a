/*
 * Gathers the strings on screen in the current frame: interface texts laid out at the surface
 * size, world texts tested against the cameras, the overlay line and a scripted host's toast
 * calls. Component texts count when active, non-empty and not fully transparent. The call count
 * handed back is meant to go in again as the next look's start, so a toast is not reported twice.
 * Two helpers then classify a string by its characters.
 */
#include "DrawnTexts.h"

#include "Replay.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/host/ScriptedHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace ls {

namespace {

// A rect may have a negative width or height, so its edges are sorted first: x 10 with width -30
// spans -20 to 10 and is seen. Touching the border is not enough, since a rect ending exactly at 0
// shows nothing.
bool onScreen(vec4 r, int w, int h) {
    const float x0 = std::min(r.x, r.x + r.z), x1 = std::max(r.x, r.x + r.z);
    const float y0 = std::min(r.y, r.y + r.w), y1 = std::max(r.y, r.y + r.w);
    return x1 > 0 && y1 > 0 && x0 < float(w) && y0 < float(h);
}

// A world text is seen when a camera that draws its layer has its anchor in front and inside the view.
bool seen(World& world, const Object& o) {
    for (Camera* c : world.graphics().cameras()) {
        if (!c->isActiveAndEnabled() || !((c->cullingMask >> unsigned(o.layer() & 31)) & 1u)) continue;
        const vec3 p = c->worldToScreenPoint(o.transform().position());
        const vec4 r = c->pixelRect();
        // The depth test is needed because a point behind the camera can still project inside the
        // rectangle.
        if (p.z > 0 && p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w) return true;
    }
    return false;
}

}  // namespace

ScriptedHost* scriptedHostOf(World& world) {
    if (auto* h = dynamic_cast<ScriptedHost*>(&world.host())) return h;
    // A session host wraps another host, so the search goes one level in. A null inner host also
    // ends as null here, as dynamic_cast passes null through.
    if (auto* s = dynamic_cast<SessionHost*>(&world.host())) return dynamic_cast<ScriptedHost*>(s->own());
    return nullptr;
}

std::vector<DrawnText> drawnTexts(World& world, size_t toastsFrom, size_t* toastsSeen) {
    std::vector<DrawnText> out;
    const int w = world.graphics().width(), h = world.graphics().height();
    std::vector<UiNode> nodes;
    collectInterface(world, w, h, nodes);
    for (const UiNode& n : nodes)
        for (Text* t : n.object->getComponents<Text>())
            if (t->isActiveAndEnabled() && !t->text.empty() && t->color.a > 0 && onScreen(n.frame.rect, w, h))
                out.push_back({t->text, n.object->path()});
    for (TextMesh* t : world.findObjectsOfType<TextMesh>())
        if (t->isActiveAndEnabled() && !t->text.empty() && t->color.a > 0 && seen(world, t->object()))
            out.push_back({t->text, t->object().path()});
    const std::string& overlay = world.graphics().overlayText();
    bool overlayIsToast = false;
    if (ScriptedHost* host = scriptedHostOf(world)) {
        for (size_t k = toastsFrom; k < host->calls.size(); ++k)
            if (host->calls[k].method == "androidToast" && host->calls[k].hasArg) {
                out.push_back({host->calls[k].arg, "toast"});
                overlayIsToast = overlayIsToast || host->calls[k].arg == overlay;
            }
        // The count covers all calls, not just toasts, because `toastsFrom` indexes the same list.
        // Without a scripted host it is left untouched, so the caller must initialise it.
        if (toastsSeen) *toastsSeen = host->calls.size();
    }
    // A toast shown on screen is looked at once, as the toast.
    if (!overlay.empty() && !overlayIsToast) out.push_back({overlay, "overlay"});
    return out;
}

bool hasChinese(std::string_view utf8) {
    for (char32_t c : decodeUtf8(std::string(utf8)))
        if ((c >= 0x3000 && c <= 0x303F) ||   // CJK punctuation: 、。「」
            (c >= 0x3400 && c <= 0x4DBF) ||   // extension A
            (c >= 0x4E00 && c <= 0x9FFF) ||   // the unified ideographs
            (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
            (c >= 0xFF01 && c <= 0xFF60))     // full-width forms: ，！：（）
            return true;
    return false;
}

bool latinOnly(std::string_view utf8) {
    if (hasChinese(utf8)) return false;
    int run = 0;
    for (char c : utf8) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Bytes of multi-byte characters are never ASCII letters, so they break a run as digits
        // do: "x4" stops at 1, while "fps" returns true at its second letter.
        run = letter ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

}  // namespace ls
