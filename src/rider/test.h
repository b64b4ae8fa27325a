// A brake pose on the up-arrow key: tips an object forward and back.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"

class test : public ls::Behaviour {
    LS_COMPONENT(test)
public:
    ls::Ref<ls::Object> gb;

    void update() override;

    void Brake_rotation();
    void normalPosition();
};
