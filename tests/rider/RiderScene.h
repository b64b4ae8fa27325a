// A small gameplay scene built in code: the bike, the main camera with the chase camera, the
// sound player, the "Audios" holder, the nitrous indicator and the controls' shared instance.
#pragma once

#include "common/GameStatics.h"
#include "sound/SoundController.h"
#include "platform/SettingsStore.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "rider/BIKECamera.h"
#include "rider/NitrousIndicator.h"
#include "rider/StopTyreSript.h"
#include "rider/coinControl.h"
#include "rider/playerBIKEControl.h"
#include "hud/GameDesign.h"
#include "run/GamePlayController.h"
#include "hud/UIControl.h"
#include "world/RoadGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The fixed step of the tests, which turns frame counts into times: 30 frames are half a second.
inline constexpr float kFrame = 1.0f / 60;

/// Puts every process-wide value the rider reads back to a fresh run's.

struct RiderScene : ::testing::Test {
    // Each test gets its own world. The pointers below lead into it, are not owned here and stay
    // null until the matching build method has run, so a test may use only what it has built.
    ls::World w;
    ls::Object* bikeObj = nullptr;
    playerBIKEControl* bike = nullptr;
    ls::Rigidbody* body = nullptr;
    ls::BoxCollider* bikeBox = nullptr;
    ls::Object* camObj = nullptr;
    BIKECamera* chase = nullptr;
    SoundController* sound = nullptr;
    ls::AudioSource* shared0 = nullptr;
    ls::AudioSource* shared1 = nullptr;
    ls::AudioSource* boost = nullptr;
    ls::AudioSource* coinSource = nullptr;
    ls::AudioSource* audios[3] = {};
    UIControl* ui = nullptr;
    ls::Object* nitrousParticle = nullptr;
    ls::Object* flame = nullptr;
    NitrousIndicator* indicator = nullptr;
    ls::Slider* slider = nullptr;

    // Statics outlive a test's world, so they are reset before anything is built. Clearing the
    // store removes saved coins and charges; a test that needs some sets them afterwards.
    void SetUp() override {
        resetGameStatics();
        w.store().DeleteAll();
    }
    // Runs while the world still exists, since members are destroyed only after TearDown.
    void TearDown() override { resetGameStatics(); }

    // Makes a silent clip of a known length from the clip's own sample rate, so no sound file is
    // needed.
    static std::shared_ptr<ls::AudioClip> clip(float seconds) {
        auto c = std::make_shared<ls::AudioClip>();
        c->samples.assign(size_t(seconds * float(c->sampleRate)), 0);
        return c;
    }
    // The source stays silent until code plays it, so a playing source means that something asked
    // for it.
    ls::AudioSource& quietSource(ls::Object& o) {
        auto& s = o.addComponent<ls::AudioSource>();
        s.playOnAwake = false;
        return s;
    }

    void buildCamera() {
        camObj = &w.createObject("Main Camera");
        camObj->setTag("MainCamera");
        camObj->addComponent<ls::Camera>().isMain = true;
        chase = &camObj->addComponent<BIKECamera>();
        // Offsets and rotations are read as pairs by camera index, so both lists need the same
        // length. Entry 3 has no rotation, which the camera drift test relies on.
        chase->OffectTypes = {{0, 5, -10}, {0, 3, -6}, {0, 8, -14}, {1, 6, -12}};
        chase->camRotations = {{10, 0, 0}, {5, 0, 0}, {20, 0, 0}, {0, 0, 0}};
    }

    void buildSound() {
        ls::Object& s = w.createObject("SoundController");
        // This source sits on the controller's own object and is the only one not assigned to a
        // field; the others are children and are handed over below.
        coinSource = &quietSource(s);
        ls::Object& a = w.createObject("shared0", &s);
        ls::Object& b = w.createObject("shared1", &s);
        ls::Object& c = w.createObject("boost", &s);
        shared0 = &quietSource(a);
        shared1 = &quietSource(b);
        boost = &quietSource(c);
        sound = &s.addComponent<SoundController>();
        sound->audioSources = {shared0, shared1};
        sound->boostAudioControl = boost;
        sound->clickSound = clip(0.5f);
        sound->BIKECrashSound = clip(1);
        sound->BrakeSound = clip(0.3f);
        sound->coinHitSound = clip(0.2f);
        sound->pickUpSound = clip(0.4f);
        sound->Slider = clip(0.4f);
        SoundController::Static = sound;  // as its start does, without waiting a frame
    }

    void buildAudios() {
        ls::Object& holder = w.createObject("Audios");
        for (int k = 0; k < 3; ++k) {
            ls::Object& c = w.createObject("audio" + std::to_string(k), &holder);
            audios[k] = &quietSource(c);
            // These sources get a clip at once, unlike those in buildSound, which start without
            // one.
            audios[k]->clip = clip(0.5f);
        }
    }

    // The controls' instance lives on an inactive object so only its fields take part.
    void buildControls() {
        ls::Object& holder = w.createObject("UIControlHolder");
        holder.setActive(false);
        ui = &holder.addComponent<UIControl>();
        // Kept outside the inactive holder, so its own active flag alone decides whether it shows.
        nitrousParticle = &w.createObject("NitrousParticle");
        nitrousParticle->setActive(false);
        ui->NitrousParticle = nitrousParticle;
        // Set by hand, because a component on an inactive object does not start by itself.
        UIControl::Static = ui;
    }

    void buildIndicator(bool on = false, float drain = 10) {
        ls::Object& o = w.createObject("NitrousIndicator");
        // The object stays inactive until its fields are filled, because enabling it reads the
        // stored charges and writes to the slider. Set the store before calling this. A second
        // call creates another indicator and points both members at the new one.
        o.setActive(false);
        slider = &o.addComponent<ls::Slider>();
        slider->maxValue = 100;
        indicator = &o.addComponent<NitrousIndicator>();
        indicator->countDown = slider;
        indicator->isNitrousOn = on;
        indicator->nitrousDecrementSpeed = drain;
        o.setActive(true);
    }

    /// The bike with its body, a trigger and a solid box, and a flame effect child.
    void buildBike(float carSpeed = 10, float turnSpeed = 2) {
        bikeObj = &w.createObject("Bike");
        bikeObj->setTag("Player");
        // Assembled while inactive, so the bike's script wakes only once its body, boxes, children
        // and settings are in place.
        bikeObj->setActive(false);
        body = &bikeObj->addComponent<ls::Rigidbody>();
        // The scene has no ground, so with gravity on the bike would fall.
        body->useGravity = false;
        // The solid box is the one tests reach through bikeBox; the second box is a trigger of
        // default size.
        bikeBox = &bikeObj->addComponent<ls::BoxCollider>();
        bikeBox->size = {1, 1, 2};
        bikeObj->addComponent<ls::BoxCollider>().isTrigger = true;
        // The flame is not assigned to a field of the bike; its name and its place under the bike
        // are the only links.
        flame = &w.createObject("NitroEffect", bikeObj);
        ls::Object& back = w.createObject("BackAnchor", bikeObj);
        bike = &bikeObj->addComponent<playerBIKEControl>();
        bike->carSpeed = carSpeed;
        bike->turnSpeed = turnSpeed;
        bike->limits = {-6, 6};
        bike->wheelSpeed = 360;
        bike->backAnchor = &back;
        bike->Back_RotationTarget = ls::eulerToQuat({-20, 0, 0});
        bikeObj->setActive(true);
    }

    void buildAll() {
        // The bike comes last so that camera, sounds and controls exist when it is activated. The
        // indicator is left out because tests choose its starting state and drain.
        buildCamera();
        buildSound();
        buildAudios();
        buildControls();
        buildBike();
    }

    void frames(int n) {
        for (int k = 0; k < n; ++k) w.frame(kFrame);
    }

    /// A pickup or coin: a trigger box on its own object.
    ls::BoxCollider& pickup(const std::string& name, const std::string& tag, ls::vec3 at, ls::Object* parent = nullptr) {
        ls::Object& o = w.createObject(name, parent);
        o.setTag(tag);
        o.transform().setPosition(at);
        auto& box = o.addComponent<ls::BoxCollider>();
        // As a trigger it reports the contact without stopping the bike.
        box.isTrigger = true;
        return box;
    }

    /// A coin under a coin group, as the spawners lay them.
    coinControl& coin(ls::vec3 at, ls::BoxCollider** boxOut = nullptr) {
        // Each coin gets a group of its own, which stays at the origin, so `at` is also the coin's
        // place in the world.
        ls::Object& group = w.createObject("CoinGroup");
        ls::BoxCollider& box = pickup("Coin", "coin", at, &group);
        box.size = {1.5f, 1.5f, 0.5f};
        if (boxOut) *boxOut = &box;
        // Added after the box has its size, so the coin's script finds a finished collider.
        return box.object().addComponent<coinControl>();
    }
};
