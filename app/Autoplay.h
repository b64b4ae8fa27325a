// The autoplay rider: drives the bike through the same input state a player uses, looking only at
// what a player could see (traffic ahead, the panels on screen).
#pragma once

#include <cstdint>
#include <string>

namespace ls {
class World;
}

class Autoplay {
public:
    explicit Autoplay(ls::World& world);
    /// Decides this frame's input; call before each world frame.
    void beforeFrame();
    /// One line: simulated seconds, frames, distance, coins, close calls, crashes, peak live objects.
    std::string summary() const;

private:
    ls::World& world_;
    std::int64_t frames_ = 0;
};
