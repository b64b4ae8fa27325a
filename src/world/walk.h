// A figure that walks: plays its object's animation when it starts and moves 10 units a second
// along its own forward.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <cstdint>
#include <memory>

namespace ls {
class Object;
}

class walk : public ls::Behaviour {
    LS_COMPONENT(walk)
public:
    void start() override;
    void update() override;

private:
    // What a step along its own forward reads of the parent: its place and the inverse of it, and
    // the figure's turn in the world. They stay the same while the parent (and everything above
    // it) is still and the figure does not turn, which is nearly always (figures walk on a road
    // piece that lies still).
    struct Frame {
        bool known = false;
        ls::Object* parent = nullptr;
        std::weak_ptr<ls::Object> parentAlive;
        std::uint64_t parentVersion = 0;
        ls::quat localRotation{1, 0, 0, 0};
        glm::mat4 toWorld{1}, toLocal{1};
        ls::quat rotation{1, 0, 0, 0};
    } frame_;
};
