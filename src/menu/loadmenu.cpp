/*
 * Arms a single delayed call at start, by the name under which reflect registers the operation.
 */
#include "menu/loadmenu.h"

#include "platform/World.h"
#include "platform/scene/SceneManager.h"

LS_REGISTER_COMPONENT(loadmenu, ls::Behaviour)

void loadmenu::reflect(ls::TypeBuilder<loadmenu>& t) { t.op("MenuCall", &loadmenu::MenuCall); }

void loadmenu::start() { invoke("MenuCall", 6); }

void loadmenu::MenuCall() { world().scenes().loadScene(1); }
