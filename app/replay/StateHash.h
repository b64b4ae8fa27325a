// What a run's outcome is made of, as one number, and what is only drawn over a run and so left
// out of it (the ghost, the replay viewer's controls).
#pragma once

#include <cstdint>

namespace ls {

class World;
class Object;

/// A hash of what a run's outcome is made of: every object's name, activity and position, the run's
/// counters, the stored keys and the clock. Reading it changes nothing.
std::uint64_t stateHash(World& world);

/// Whether an object is one of those only drawn over a run (the ghost, the replay viewer's
/// controls): the state hash and the run leave them out.
bool drawnOnly(const Object& o);

/// Whether the game speaks Chinese now (the language its texts are in), for the texts drawn over a
/// run: the ghost's line and the replay viewer's bar.
bool chineseInUse();

}  // namespace ls
