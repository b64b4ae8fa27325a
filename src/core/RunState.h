// The run-wide values that components of several folders read: the run controller's counters and
// its "the rider crashed", the level flow's flags, the rider's last position and crash event, and
// whether the settings screen is open. They are declared here, below every folder that reads them,
// so a coin, a vehicle or a helicopter learns of the run without including the component that
// keeps the value. Each keeps its registered name ("GamePlayController::isGameEnded", …): the
// component that owns a group derives from its struct here and registers the fields in its table.
#pragma once

#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Value.h"

#include <cstdint>

namespace ls {
class Behaviour;
class Object;
class World;
}  // namespace ls

/// The run controller's values (GamePlayController).
struct RunCounters {
    static int target;                // coins needed to complete the level (99999 endless)
    static int collectedCoinsCounts;  // coins of this run (endless: since the last goal)
    static int distanceTravelled;     // metres shown
    static bool isGameEnded;          // the rider crashed
    static int CloseCalls;            // endless: close calls since the last goal
};

/// The level flow's flags (GameDesign).
struct LevelFlowFlags {
    static bool isBrakesOn;
    static bool timeend;
    static bool isLevelcomplete;
};

/// The rider's values that the road, the traffic and the run follow (playerBIKEControl).
struct RiderState {
    using GameEvent = ls::Event<ls::Object*, const ls::EventArgs&>;
    static GameEvent gameEnded;       // the rider crashed
    static ls::vec3 thisPosition;     // the bike's position at the start of the last riding step
};

/// Whether the settings screen is up (SettingsScreen keeps it as the screen opens and closes).
struct SettingsScreenState {
    /// Whether a settings screen is open (it takes the pointer from what lies under it).
    static bool isOpen(ls::World& world);
    /// Whether Escape in this frame is the settings screen's: it is open or closed on it just now.
    static bool ownsEscape(ls::World& world);

protected:
    static inline ls::Ref<ls::Behaviour> open_;
    static inline std::int64_t closedOnFrame_ = -1;
};
