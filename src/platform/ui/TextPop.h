// A small bounce on a text each time what it says changes, so a count that ticks up catches the
// eye: the object swells to `scale` and settles back over `seconds` of real time. Changes that
// follow each other faster than that (a count rolling up) hold it near the top of the bounce
// until they stop. The first text seen, and a text emptied, do not bounce.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace ls {

class TextPop : public Behaviour {
    LS_COMPONENT(TextPop)
public:
    float scale = 1.2f;    // at the top of the bounce, times the object's own scale
    float seconds = 0.22f;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    bool popping() const { return t_ < seconds; }

private:
    void settle();
    std::string seen_;
    bool seenAny_ = false;
    float t_ = 1e9f;
    vec3 rest_{1};
};

}  // namespace ls
