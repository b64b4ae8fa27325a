// The tilt-steering hint under the controls' TutorialParent. It is what starts a run: whenever it
// goes away it starts the run controller's spawning; on a phone it goes away as soon as it shows.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"

class GamePlayController;

class TiltTuto : public ls::Behaviour {
    LS_COMPONENT(TiltTuto)
public:
    ls::Ref<ls::Object> description;
    ls::vec3 originalScale{1};
    ls::Ref<GamePlayController> controller;

    void onEnable() override;
    void onDisable() override;
};
