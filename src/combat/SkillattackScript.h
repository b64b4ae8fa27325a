// An effect that removes itself when it touches an object tagged "Box".
#pragma once

#include "platform/Component.h"

namespace ls {
class Collider;
}

class SkillattackScript : public ls::Behaviour {
    LS_COMPONENT(SkillattackScript)
public:
    void onTriggerEnter(ls::Collider& other) override;
};
