// The ghost of the best run in endless mode: a translucent bike riding the kept best run of this
// environment beside the player, and a small line under the distance saying how far ahead or behind
// it is. It is only drawn: no collider, no behaviour, nothing the run reads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace ls {

class World;
class Object;
class Recorder;

class Ghost {
public:
    /// Names every object of the ghost starts with; the state hash of a run leaves them out.
    static constexpr const char* kName = "ghost rider";

    /// Rides the best runs kept in `dir`; does nothing when `dir` is empty.
    Ghost(World& world, std::string dir);
    /// After each frame, with the recorder that knows where the run began.
    void afterFrame(const Recorder& recorder);

private:
    void begin();
    void build(Object& bike);
    void place();

    World& world_;
    std::string dir_;
    std::optional<std::uint32_t> runStart_;
    std::optional<float> liveStartZ_;     // where the player's bike stood when the run began
    std::optional<size_t> movedAt_;       // the frame in which it first moved
    std::vector<vec2> track_;  // the best run's bike (x, z) after each of its frames
    std::weak_ptr<Object> body_, label_, line_;
    std::string shown_;
    const Recorder* recorder_ = nullptr;
    // What the world's frame hook reaches the ghost through; gone with the ghost.
    std::shared_ptr<Ghost*> self_;
};

}  // namespace ls
