// The rider's scene with what combat needs: the gateway that survives scene loads (with a canvas
// of its own, first in the world, as the real one is), the scene's "Canvas" holding the missile
// button and its out-of-missiles notice, the missile templates and their launch points.
#pragma once

#include "combat/Missile.h"
#include "combat/Player.h"
#include "combat/Rotator.h"
#include "platform/scene/SceneManager.h"
#include "rider/RiderScene.h"

struct CombatScene : RiderScene {
    ls::Object* logo = nullptr;
    ls::Object* button = nullptr;
    ls::Object* notice = nullptr;
    ls::Template missile, helicopter;

    void SetUp() override {
        RiderScene::SetUp();
        ls::Object& gateway = w.createObject("ADManager");
        gateway.setPersistent(true);
        ls::Object& logoScreen = w.createObject("Image", &w.createObject("Canvas", &gateway));
        logo = &w.createObject("Logo", &logoScreen);
        buildAll();
        bike->carSpeed = 0;  // the tests place the rider themselves
        ls::Object& control = w.createObject("MissileControl", &w.createObject("Canvas"));
        button = &w.createObject("MissileButton", &control);
        button->setActive(false);
        w.createObject("Label", button);
        notice = &w.createObject("NoMissiles", button);
        notice->setActive(false);
        missile = w.scenes().prefab("prefabs/combat/missile.json");
        helicopter = w.scenes().prefab("prefabs/combat/helicopter.json");
        for (float x : {-0.6f, 0.6f}) {
            ls::Object& pos = w.createObject("MissilePos", bikeObj);
            pos.transform().setLocalPosition({x, 1.3f, 0.4f});
            bike->MissilePos.push_back(&pos);
            bike->MissileInstance.push_back(missile);
        }
        w.frame(kFrame);
    }

    void riderAt(float z) { body->setPosition({0, 0, z}); }
    float riderZ() const { return bikeObj->transform().position().z; }

    Rotator& heli(float z, float x = 0) {
        ls::Object* o = w.instantiate(helicopter, {x, 16, z}, ls::quat(1, 0, 0, 0));
        return *o->getComponent<Rotator>();
    }
    std::vector<ls::Object*> missiles() const { return w.findObjectsWithTag("missile"); }
    /// Frames until `done`, at most `seconds` of game time; true if it came.
    template <class F>
    bool until(F done, float seconds) {
        float t = 0;
        while (!done()) {
            if (t > seconds) return false;
            w.frame(kFrame);
            t += kFrame * w.time().timeScale;
            if (w.time().timeScale == 0) t += kFrame;  // a paused world still ends the wait
        }
        return true;
    }
};
