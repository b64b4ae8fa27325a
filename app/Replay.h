// Recordings of runs and playing them back: everything of the replay folder in one include.
#pragma once

#include "replay/KeptRuns.h"
#include "replay/Recorder.h"
#include "replay/Recording.h"
#include "replay/ReplayPlayer.h"
#include "replay/SessionHost.h"
#include "replay/StateHash.h"
