/*
 * Reads RunSettings::endless at each enabling and switches both lists by it, so a mode changed
 * later shows only at the next enabling; empty references are skipped.
 */
#include "hud/RunModeObjects.h"

#include "core/RunSettings.h"

LS_REGISTER_COMPONENT(RunModeObjects, ls::Behaviour)

void RunModeObjects::reflect(ls::TypeBuilder<RunModeObjects>& t) {
    t.field("levelObjects", &RunModeObjects::levelObjects).field("endlessObjects", &RunModeObjects::endlessObjects);
}

void RunModeObjects::onEnable() {
    const bool endless = RunSettings::endless;
    for (auto& o : levelObjects)
        if (auto* p = o.get()) p->setActive(!endless);
    for (auto& o : endlessObjects)
        if (auto* p = o.get()) p->setActive(endless);
}
