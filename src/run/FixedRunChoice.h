// Sets the run settings a scene always runs with, whatever the front end chose: the object
// menu loads its gameplay scenes by name and writes no settings, so each of those scenes names its
// environment here and runs endless. Put it before the run's components: it acts in awake.
#pragma once

#include "platform/Component.h"

class FixedRunChoice : public ls::Behaviour {
    LS_COMPONENT(FixedRunChoice)
public:
    int environment = 0;  // row of the environment table
    int mode = 2;         // 0 timed, 1 fuel, 2 endless

    void awake() override;
};
