// A headless world stepping physics once per frame, boxes made in code, and a behaviour that
// writes down every contact it is told about.
#pragma once

#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

/// Notes "enter:<other>", "exit:<other>" and "hit:<other>" with the frame they came in.
class Contacts : public ls::Behaviour {
public:
    struct Note {
        std::string what;
        std::int64_t frame;
        ls::Collision collision;
    };
    std::vector<Note> notes;
    std::function<void(const ls::Collision&)> onHit;
    std::function<void(ls::Collider&)> onEnter;

    void onTriggerEnter(ls::Collider& other) override {
        add("enter:" + other.object().name());
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(ls::Collider& other) override { add("exit:" + other.object().name()); }
    void onCollisionEnter(const ls::Collision& c) override {
        add("hit:" + c.object->name(), c);
        if (onHit) onHit(c);
    }

    std::vector<std::string> whats() const {
        std::vector<std::string> out;
        for (auto& n : notes) out.push_back(n.what);
        return out;
    }

private:
    void add(std::string what, ls::Collision c = {}) {
        notes.push_back({std::move(what), object().world().time().frameCount, std::move(c)});
    }
};

using Notes = std::vector<std::string>;

class PhysicsScene : public ::testing::Test {
protected:
    ls::World w;
    static constexpr float kDt = 1.0f / 60;

    PhysicsScene() { w.time().fixedDeltaTime = kDt; }  // one physics step per frame

    ls::Object& box(const std::string& name, ls::vec3 pos, ls::vec3 size = ls::vec3(1), bool trigger = false,
                    ls::Object* parent = nullptr) {
        ls::Object& o = w.createObject(name, parent);
        o.transform().setPosition(pos);
        auto& c = o.addComponent<ls::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    /// A body that only reports contacts: moved by its transform, never by physics.
    ls::Rigidbody& frozen(ls::Object& o) {
        auto& b = o.addComponent<ls::Rigidbody>();
        b.constraints = ls::FreezeAll;
        return b;
    }
    ls::Rigidbody& dynamic(ls::Object& o, bool gravity = false) {
        auto& b = o.addComponent<ls::Rigidbody>();
        b.useGravity = gravity;
        return b;
    }
    Contacts& record(ls::Object& o) { return o.addComponent<Contacts>(); }
    void run(int frames) {
        for (int k = 0; k < frames; ++k) w.frame(kDt);
    }
};
