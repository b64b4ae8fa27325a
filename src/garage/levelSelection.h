// The object menu's environment choice: "highway", "city", "NightCity", "UrbanCity" name the
// gameplay scene to load and hand over to the loading sign; "BACK" returns to the bike selection;
// "dayLight" and "Sunny" only punch when pressed.
#pragma once

#include "garage/ObjectPick.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

#include <string>

namespace ls {
class Camera;
}

class levelSelection : public ls::Behaviour {
    LS_COMPONENT(levelSelection)
public:
    ls::Ref<ls::Camera> uiCamera;
    ls::RaycastHit hit;
    ls::Ref<ls::Object> BIKESelection;
    ls::Ref<ls::Object> LadingSpin;
    /// The gameplay scene the loading sign loads; one for the whole process.
    static std::string levelName;

    void onEnable() override;
    void update() override;

    void MouseDown(ls::vec3 position);
    void MouseUp(ls::vec3 position);

private:
    objectpick::OpenedFrame opened_;
};
