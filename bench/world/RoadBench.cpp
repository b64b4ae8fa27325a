// Road and traffic costs: laying and removing road pieces while the holder travels, and a frame
// with a crowd of traffic vehicles driving in view.
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "rider/playerBIKEControl.h"
#include "world/GroundController.h"
#include "world/trafficCar.h"

#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

ls::Template roadPiece(ls::World& w, float length) {
    ls::Object& t = w.createObject("Piece");
    t.transform().setPosition({0, -500, -5000});
    w.createObject("floor", &t).transform().setLocalScale({10, 1, length});
    ls::Template tmpl;
    tmpl.object = t.weak_from_this();
    return tmpl;
}

// One physics step of road streaming with the holder moving 1 unit a step (40-unit pieces,
// 300 units ahead and behind): about one piece laid and one removed every 40 steps.
void BM_RoadStreamingStep(benchmark::State& state) {
    ls::World w;
    ls::Object& cam = w.createObject("Main Camera");
    cam.addComponent<ls::Camera>().isMain = true;
    ls::Object& holder = w.createObject("GroundHolder");
    auto& ground = holder.addComponent<GroundController>();
    ground.availableRooms = {roadPiece(w, 40)};
    w.frame(1.0f / 60);
    ground.screenWidthInPoints = 300;
    for (int k = 0; k < 40; ++k) ground.GenerateRoomIfRequired();
    for (auto _ : state) {
        holder.transform().translate({0, 0, 1}, ls::Space::World);
        ground.GenerateRoomIfRequired();
    }
    state.counters["pieces"] = double(ground.currentRooms.size());
}
BENCHMARK(BM_RoadStreamingStep)->Unit(benchmark::kMicrosecond);

// One whole frame with `n` traffic vehicles driving in front of the camera (contacts, visibility).
void BM_TrafficFrame(benchmark::State& state) {
    ls::World w;
    ls::Object& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<ls::Camera>().isMain = true;
    cam.transform().setPosition({0, 5, -10});
    const int n = int(state.range(0));
    for (int k = 0; k < n; ++k) {
        ls::Object& v = w.createObject("Car");
        v.setTag("trafficCar");
        v.transform().setPosition({float(k % 4) * 4 - 6, 0, 40 + float(k) * 12});
        v.addComponent<ls::BoxCollider>().size = {2, 1.5f, 4};
        v.addComponent<ls::MeshRenderer>();
        v.addComponent<trafficCar>().speed = 10;
    }
    w.frame(1.0f / 60);
    for (auto _ : state) w.frame(1.0f / 60);
}
BENCHMARK(BM_TrafficFrame)->Arg(40)->Unit(benchmark::kMicrosecond);

// The same with the game's own vehicles: traffic prefabs of some 29 objects and three colliders
// each, stepped as a resumed run is (2 ms fixed steps, eight or nine a frame).
void BM_TrafficFramePrefabs(benchmark::State& state) {
    ls::World w;
    w.log().setPrintLevel(ls::LogLevel::Off);
    w.time().fixedDeltaTime = 0.002f;
    ls::Object& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<ls::Camera>().isMain = true;
    cam.transform().setPosition({0, 5, -10});
    const char* kinds[] = {"prefabs/traffic/hatch0.json", "prefabs/traffic/bus0.json", "prefabs/traffic/lorry0.json"};
    std::vector<ls::Template> templates;
    for (const char* k : kinds) {
        ls::Template t = w.scenes().prefab(k);
        if (!t.prefab) {
            state.SkipWithError((std::string("no prefab ") + k).c_str());
            return;
        }
        templates.push_back(t);
    }
    const int n = int(state.range(0));
    size_t before = w.objectCount();
    for (int k = 0; k < n; ++k) {
        ls::Object* v = w.instantiate(templates[size_t(k) % templates.size()],
                                      {float(k % 4) * 4 - 6, 0, 40 + float(k) * 12}, ls::quat(1, 0, 0, 0));
        if (auto* car = v ? v->getComponent<trafficCar>() : nullptr) car->speed = 10;
    }
    w.frame(1.0f / 60);
    size_t colliders = 0;
    w.forEachObject([&](ls::Object& o) { colliders += o.getComponents<ls::BoxCollider>().size(); });
    state.counters["objects_per_vehicle"] = double(w.objectCount() - before) / n;
    state.counters["colliders"] = double(colliders);
    for (auto _ : state) w.frame(1.0f / 60);
}
BENCHMARK(BM_TrafficFramePrefabs)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
