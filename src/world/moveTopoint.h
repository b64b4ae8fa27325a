// An object that comes back where it began: when it leaves every camera's view, a copy of it
// appears at the position it started at (unturned, under the same parent) and it destroys itself.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class moveTopoint : public ls::Behaviour {
    LS_COMPONENT(moveTopoint)
public:
    void start() override;
    void onBecameInvisible() override;

private:
    ls::vec3 startPosition_{0};  // world
    bool started_ = false;
};
