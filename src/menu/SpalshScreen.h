// The splash scene: the logo fades in and the main menu follows after two seconds, at once on a
// touch or click; the back key quits.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

class SpalshScreen : public ls::Behaviour {
    LS_COMPONENT(SpalshScreen)
public:
    ls::Ref<ls::Object> logo;

    void start() override;
    void update() override;

    void loadMenuLevel();
};
