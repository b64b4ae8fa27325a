/*
 * start schedules loadLevel by name while update keeps the sign turning; the level name is read
 * only when the call fires.
 */
#include "garage/LoadingSpin.h"

#include "garage/levelSelection.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/scene/SceneManager.h"

LS_REGISTER_COMPONENT(LoadingSpin, ls::Behaviour)

void LoadingSpin::reflect(ls::TypeBuilder<LoadingSpin>& t) {
    t.field("rotationDirection", &LoadingSpin::rotationDirection).op("loadLevel", &LoadingSpin::loadLevel);
}

// The string must match the op registered in reflect.
void LoadingSpin::start() { invoke("loadLevel", kWaitSeconds); }

void LoadingSpin::update() { object().transform().rotate(rotationDirection * world().time().deltaTime); }

void LoadingSpin::loadLevel() {
    // With no level chosen nothing is loaded.
    if (levelSelection::levelName.empty()) return;
    world().scenes().loadSceneAsync(levelSelection::levelName);
}
