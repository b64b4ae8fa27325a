/*
 * Closing sends its messages from onDisable(), not from hide(), so a panel deactivated by other
 * code reports it just the same.
 */
#include "menu/PanelSwitch.h"

#include "platform/World.h"

LS_REGISTER_COMPONENT(PanelSwitch, ls::Behaviour)

void PanelSwitch::reflect(ls::TypeBuilder<PanelSwitch>& t) {
    t.field("onHideTargets", &PanelSwitch::onHideTargets).field("onHideOps", &PanelSwitch::onHideOps).field("modal", &PanelSwitch::modal);
    t.op("show", &PanelSwitch::show).op("hide", &PanelSwitch::hide);
}

void PanelSwitch::onDisable() {
    // Unloading the scene disables everything too; that is not the player closing the panel.
    if (object().destroyed()) return;
    // Targets and operations pair up by index, and the shorter list ends the loop: with three
    // targets and two operations, the third target gets nothing.
    for (size_t k = 0; k < onHideOps.size() && k < onHideTargets.size(); ++k)
        if (ls::Object* o = onHideTargets[k].get(); o && !o->destroyed()) world().sendMessage(*o, onHideOps[k]);
}

bool PanelSwitch::modalOpen(const ls::World& world) {
    for (const PanelSwitch* p : world.findObjectsOfType<PanelSwitch>())
        if (p->modal && p->enabled()) return true;
    return false;
}

void PanelSwitch::show() { object().setActive(true); }
void PanelSwitch::hide() { object().setActive(false); }
