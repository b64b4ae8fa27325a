/*
 * Holds no state of its own: the table binds the inherited RunSettings statics, so a write by
 * registered name and a C++ access through MainMenu reach the same variables.
 */
#include "frontend/MainMenu.h"

LS_REGISTER_COMPONENT(MainMenu, ls::Behaviour)

void MainMenu::reflect(ls::TypeBuilder<MainMenu>& t) {
    t.staticField("Environment", &MainMenu::Environment)
        .staticField("endless", &MainMenu::endless)
        .staticField("timed", &MainMenu::timed)
        .staticField("fuel", &MainMenu::fuel)
        .staticField("CurrentLevel", &MainMenu::CurrentLevel)
        .staticField("Prefernces", &MainMenu::Prefernces)
        .staticField("Quads", &MainMenu::Quads)
        .staticField("isMusic", &MainMenu::isMusic);
}
