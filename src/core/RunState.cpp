/*
 * Gives the run's shared static state its starting values and links game code to sound, display
 * and level flow through interfaces. The sound player and the controls register a finder through
 * provide, and current calls it anew on each request.
 */
#include "core/RunState.h"

#include "core/Cues.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/World.h"

int RunCounters::target = 0;
int RunCounters::collectedCoinsCounts = 0;
int RunCounters::distanceTravelled = 0;
bool RunCounters::isGameEnded = false;
int RunCounters::CloseCalls = 0;

bool LevelFlowFlags::isBrakesOn = false;
bool LevelFlowFlags::timeend = false;
bool LevelFlowFlags::isLevelcomplete = false;

RiderState::GameEvent RiderState::gameEnded;
ls::vec3 RiderState::thisPosition{0};

bool SettingsScreenState::isOpen(ls::World& world) {
    // A remembered screen that is gone or inactive does not settle it: the scene's panel is still
    // checked.
    if (ls::Behaviour* s = open_.get(); s && s->object().activeInHierarchy()) return true;
    const ls::Object* panel = world.findPath("Canvas/SettingsPanel");
    return panel && panel->activeInHierarchy();
}

bool SettingsScreenState::ownsEscape(ls::World& world) { return isOpen(world) || closedOnFrame_ == world.time().frameCount; }

namespace {
// Null until provide is called, in which case current returns null.
SoundCues* (*gFindSound)() = nullptr;
HudCues* (*gFindHud)() = nullptr;
}  // namespace

SoundCues* SoundCues::current() { return gFindSound ? gFindSound() : nullptr; }
void SoundCues::provide(SoundCues* (*find)()) { gFindSound = find; }
HudCues* HudCues::current() { return gFindHud ? gFindHud() : nullptr; }
void HudCues::provide(HudCues* (*find)()) { gFindHud = find; }

LevelFlowCues* LevelFlowCues::on(const ls::Object* scripts) {
    if (!scripts) return nullptr;
    // Components marked destroyed can still be listed, so they are passed over; the first live
    // match wins.
    for (auto& c : scripts->components())
        if (!c->destroyed())
            if (auto* flow = dynamic_cast<LevelFlowCues*>(c.get())) return flow;
    return nullptr;
}
