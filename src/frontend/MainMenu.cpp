#include "frontend/MainMenu.h"

int MainMenu::Environment = 0;
bool MainMenu::endless = false;
bool MainMenu::timed = false;
bool MainMenu::fuel = false;
int MainMenu::CurrentLevel = 0;
std::string MainMenu::Prefernces;
int MainMenu::Quads = 0;
bool MainMenu::isMusic = true;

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

void MainMenu::resetRunSettings() {
    Environment = 0;
    endless = timed = fuel = false;
    CurrentLevel = 0;
    Prefernces.clear();
    Quads = 0;
    isMusic = true;
}
