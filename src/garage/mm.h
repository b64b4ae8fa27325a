// The object menu's main items ("Play", "Store", "more", "RateUs", "Quit"): 3D objects picked by a
// ray from the menu's camera. A press shows an item's pressed look; a release restores every look
// and opens the item under the pointer, unless the pointer was dragged. Here the object menu is a
// room of the main menu, so the back key and "Quit" go back to the main menu instead of quitting.
#pragma once

#include "garage/ObjectPick.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <memory>
#include <vector>

namespace ls {
class Camera;
class Renderer;
class Texture;
}  // namespace ls

class mm : public ls::Behaviour {
    LS_COMPONENT(mm)
public:
    ls::Ref<ls::Camera> uiCamera;
    std::vector<ls::Ref<ls::Renderer>> menuButtonRenders;      // "Play", "Store", "more", "RateUs", "Quit"
    std::vector<std::shared_ptr<ls::Texture>> buttonTexture;  // [0] normal, [1] pressed
    ls::RaycastHit hit;
    ls::Ref<ls::Object> storeObject;
    ls::Ref<ls::Object> BIKESelection;
    /// The pointer was dragged since it went down: its release opens nothing.
    bool isDrag = false;
    /// How far the pointer may move while held before the gesture counts as a drag, in pixels.
    float dragPixels = 12;
    /// The scene the back key and "Quit" return to: the main menu.
    int backSceneIndex = 1;

    void onEnable() override;
    void update() override;

    void MouseDown(ls::vec3 position);
    void MouseUp(ls::vec3 position);

private:
    objectpick::OpenedFrame opened_;
    ls::vec2 pressedAt_{0};
};
