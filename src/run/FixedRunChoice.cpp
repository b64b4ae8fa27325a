/*
 * Passes the two reflected fields on to RunSettings.
 */
#include "run/FixedRunChoice.h"

#include "core/RunSettings.h"

LS_REGISTER_COMPONENT(FixedRunChoice, ls::Behaviour)

void FixedRunChoice::reflect(ls::TypeBuilder<FixedRunChoice>& t) {
    t.field("environment", &FixedRunChoice::environment).field("mode", &FixedRunChoice::mode);
}

void FixedRunChoice::awake() {
    // Both values are checked before either is written, so one bad value leaves both settings
    // untouched.
    if (!environmentAt(environment) || mode < 0 || mode >= kModeCount) return;
    RunSettings::chooseEnvironment(environment);
    RunSettings::chooseMode(mode);
}
