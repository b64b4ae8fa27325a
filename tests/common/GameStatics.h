// Puts every process-wide value of the game back as a fresh process has it, so one test's run
// leaves nothing behind for the next. A static registered with staticField (or staticEvent) in
// its class's table is reset from there; nothing needs to be added here.
#pragma once

#include "platform/Reflection.h"

inline void resetGameStatics() { ls::resetStatics(); }
