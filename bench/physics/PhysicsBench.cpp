// Cost of one physics step in a busy stretch of road: 400 traffic boxes driven by their
// transforms (frozen bodies), 150 triggers (coins and close-call zones), 49 road pieces and
// the rider's dynamic body — 600 colliders. Only the step itself is timed. A town stretch
// shaped as the game's scenes are comes after.
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr float kStep = 0.02f;

struct Road {
    ls::World world;
    std::vector<ls::Object*> cars;
    std::vector<float> speeds;
    ls::Rigidbody* rider = nullptr;

    Road() {
        auto box = [&](const char* name, ls::vec3 pos, ls::vec3 size, bool trigger, ls::Object* parent = nullptr) -> ls::Object& {
            ls::Object& o = world.createObject(name, parent);
            o.transform().setPosition(pos);
            auto& c = o.addComponent<ls::BoxCollider>();
            c.size = size;
            c.isTrigger = trigger;
            return o;
        };
        // Four lanes of 100 vehicles, 10 m apart; each lane drives at its own speed.
        const float lanes[4] = {-6, -2, 2, 6};
        const float laneSpeed[4] = {8, 11, 14, 17};
        for (int k = 0; k < 400; ++k) {
            int lane = k % 4;
            ls::Object& car = box("car", {lanes[lane], 0, float(k / 4) * 10}, {2, 1.5f, 4}, false);
            car.setTag("trafficCar");
            auto& body = car.addComponent<ls::Rigidbody>();
            body.constraints = ls::FreezeAll;
            cars.push_back(&car);
            speeds.push_back(laneSpeed[lane]);
            // Every eighth vehicle carries a close-call zone beside it, reaching into the next lane.
            if (k % 8 == 0) box("zone", {lanes[lane] + 2, 0, float(k / 4) * 10}, {1.5f, 1.8f, 18}, true, &car);
        }
        // 100 coins in groups of five along the rider's lane.
        for (int k = 0; k < 100; ++k) box("coin", {0, 0, float(k / 5) * 50 + float(k % 5) * 2}, {1, 1, 1}, true);
        for (int k = 0; k < 49; ++k) box("road", {0, -1.5f, float(k) * 25}, {20, 1, 25}, false);
        ls::Object& bike = box("bike", {0, 0, -20}, {0.6f, 1.2f, 2}, false);
        bike.setTag("Player");
        rider = &bike.addComponent<ls::Rigidbody>();
        rider->useGravity = false;
        rider->constraints = ls::FreezeRotation;
        world.physics().step(kStep);
    }

    // Vehicles and rider wrap round the 1 km stretch so a long run keeps the same density.
    void drive() {
        for (size_t k = 0; k < cars.size(); ++k) {
            ls::Transform& t = cars[k]->transform();
            t.translate({0, 0, speeds[k] * kStep});
            if (t.position().z > 1000) t.translate({0, 0, -1000});
        }
        ls::vec3 p = rider->position();
        float sway = p.x > 3 ? -1.0f : 1.0f;
        rider->setVelocity({sway, 0, 30});
        if (p.z > 1000) rider->setPosition({p.x, 0, -20});
    }
};

// The goal: at most 1 ms. Moving the vehicles is the game's cost, not the step's.
void BM_StepBusyRoad(benchmark::State& state) {
    Road road;
    for (auto _ : state) {
        state.PauseTiming();
        road.drive();
        state.ResumeTiming();
        road.world.physics().step(kStep);
    }
}
BENCHMARK(BM_StepBusyRoad)->Unit(benchmark::kMicrosecond);

// A frame as the game runs it: the game moves every vehicle once (in its update), then the
// world takes eight fixed steps of 2 ms (the step after a resume). The whole frame's physics is
// timed; the goal is the share of a 8,000-frames-a-second budget physics may take: ≤ 60 µs.
void BM_FrameBusyRoad(benchmark::State& state) {
    Road road;
    constexpr float kFrame = 1.0f / 60, kFixed = 0.002f;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t k = 0; k < road.cars.size(); ++k) {
            ls::Transform& t = road.cars[k]->transform();
            t.translate({0, 0, road.speeds[k] * kFrame});
            if (t.position().z > 1000) t.translate({0, 0, -1000});
        }
        ls::vec3 p = road.rider->position();
        road.rider->setVelocity({p.x > 3 ? -1.0f : 1.0f, 0, 30});
        if (p.z > 1000) road.rider->setPosition({p.x, 0, -20});
        state.ResumeTiming();
        for (int s = 0; s < 8; ++s) road.world.physics().step(kFixed);
    }
}
BENCHMARK(BM_FrameBusyRoad)->Unit(benchmark::kMicrosecond);

// A frame of a town stretch as the game has it: 96 coins (triggers) that spin in place, in
// groups under their road segments, and 12 vehicles of 29 objects each, moved by their root
// with three colliders (the body's box and a close-call zone either side); the rider's dynamic
// body; no road colliders. The game moves and spins them once a frame; eight steps of 2 ms
// follow, and those are timed.
struct Town {
    ls::World world;
    std::vector<ls::Object*> coins;
    std::vector<ls::Object*> vehicles;
    ls::Rigidbody* rider = nullptr;

    Town() {
        auto collider = [](ls::Object& o, ls::vec3 size, bool trigger) {
            auto& c = o.addComponent<ls::BoxCollider>();
            c.size = size;
            c.isTrigger = trigger;
        };
        for (int g = 0; g < 16; ++g) {
            ls::Object& segment = world.createObject("segment");
            segment.transform().setPosition({0, 0, float(g) * 40});
            ls::Object& group = world.createObject("coins", &segment);
            for (int k = 0; k < 6; ++k) {
                ls::Object& coin = world.createObject("coin", &group);
                coin.transform().setLocalPosition({float(k % 3) * 3 - 3, 1, float(k / 3) * 4});
                collider(coin, {1, 1, 0.1f}, true);
                coins.push_back(&coin);
            }
        }
        const float lanes[4] = {-6, -2, 2, 6};
        for (int v = 0; v < 12; ++v) {
            ls::Object& car = world.createObject("car");
            car.setTag("trafficCar");
            car.transform().setPosition({lanes[v % 4], 0, float(v) * 50 + 20});
            car.addComponent<ls::Rigidbody>().constraints = ls::FreezeAll;
            ls::Object& chassis = world.createObject("chassis", &car);
            collider(chassis, {2, 1.5f, 4}, false);
            for (int k = 0; k < 24; ++k) world.createObject("part", &chassis);
            ls::Object& wheels = world.createObject("wheels", &car);
            world.createObject("wheel", &wheels);
            for (float side : {-1.0f, 1.0f}) {
                ls::Object& zone = world.createObject("zone", &car);
                zone.transform().setLocalPosition({side * 1.8f, 0, 0});
                collider(zone, {1.5f, 1.8f, 9}, true);
            }
            vehicles.push_back(&car);
        }
        ls::Object& bike = world.createObject("bike");
        bike.setTag("Player");
        bike.transform().setPosition({0, 0.6f, -20});
        collider(bike, {0.6f, 1.2f, 2}, false);
        rider = &bike.addComponent<ls::Rigidbody>();
        rider->useGravity = false;
        rider->constraints = ls::FreezeRotation;
        world.physics().step(0.002f);
    }

    void frame() {
        constexpr float kFrame = 1.0f / 60;
        for (ls::Object* c : coins) c->transform().rotate({0, 180 * kFrame, 0});
        for (size_t v = 0; v < vehicles.size(); ++v) {
            ls::Transform& t = vehicles[v]->transform();
            t.translate({0, 0, (8 + float(v % 4) * 3) * kFrame});
            if (t.position().z > 640) t.translate({0, 0, -640});
        }
        ls::vec3 p = rider->position();
        rider->setVelocity({p.x > 3 ? -1.0f : 1.0f, 0, 25});
        if (p.z > 640) rider->setPosition({p.x, 0.6f, -20});
    }
};

void BM_FrameTown(benchmark::State& state) {
    Town town;
    for (auto _ : state) {
        state.PauseTiming();
        town.frame();
        state.ResumeTiming();
        for (int s = 0; s < 8; ++s) town.world.physics().step(0.002f);
    }
}
BENCHMARK(BM_FrameTown)->Unit(benchmark::kMicrosecond);

// The floor: the same 600 colliders with nothing moving.
void BM_StepNothingMoving(benchmark::State& state) {
    Road road;
    for (int k = 0; k < 10; ++k) road.world.physics().step(kStep);
    for (auto _ : state) road.world.physics().step(kStep);
}
BENCHMARK(BM_StepNothingMoving)->Unit(benchmark::kMicrosecond);

// A 500 m ray along the road through the traffic.
void BM_Raycast500(benchmark::State& state) {
    Road road;
    for (auto _ : state) {
        auto hit = road.world.physics().raycast({{-2, 0, -30}, {0, 0, 1}}, 500);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Raycast500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
