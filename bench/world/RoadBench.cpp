// Road and traffic costs: laying and removing road pieces while the holder travels, and a frame
// with a crowd of traffic vehicles driving in view.
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "rider/playerBIKEControl.h"
#include "world/GroundController.h"
#include "world/trafficCar.h"

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
