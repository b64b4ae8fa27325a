/*
 * Runs the splash scene on two triggers, a timed call armed once at start and input polled every
 * frame, both ending in loadMenuLevel.
 */
#include "menu/SpalshScreen.h"

#include "platform/Tween.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"

LS_REGISTER_COMPONENT(SpalshScreen, ls::Behaviour)

void SpalshScreen::reflect(ls::TypeBuilder<SpalshScreen>& t) {
    t.field("logo", &SpalshScreen::logo);
    // The delayed call finds the method by this text, so it must match the name start passes to
    // invoke.
    t.op("loadMenuLevel", &SpalshScreen::loadMenuLevel);
}

void SpalshScreen::start() {
    invoke("loadMenuLevel", 2);
    if (ls::Object* l = logo.get()) ls::tween::fadeTo(*l).alpha(1).time(1).start();
}

void SpalshScreen::update() {
    ls::Input& in = world().input();
    if (in.getMouseButton(0)) loadMenuLevel();
    if (in.getBack()) world().requestQuit();
}

// The menu's scene is listed as "mainMenu"; the load by name finds it ignoring case.
void SpalshScreen::loadMenuLevel() { world().scenes().loadScene(std::string("MainMenu")); }
