// A gameplay-like frame drawn offscreen at 1280×720: a road, traffic, scenery, 60 spinning coins,
// exhaust particles and a heads-up interface. Reports milliseconds per frame, draw calls and
// triangles. Set LS_BENCH_SHOT=file.png to keep a picture of the scene.
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/ui/Widgets.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace ls {
namespace {

// Uses the mesh name as the object's name too. The position and scale are local, so they count
// from `parent` when one is given and from the world origin when not. Callers go on from the
// returned renderer: to its material, its transform, or its object for further components.
MeshRenderer& shape(World& w, const std::string& mesh, vec3 at, vec3 scale, Color c, Object* parent = nullptr) {
    Object& o = w.createObject(mesh, parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material().color = c;
    return r;
}

// Builds the whole scene in code and hands the world over, its graphics set to an offscreen
// 1280×720 target. The objects belong to the world, so the references taken here are used only
// while it lives.
std::unique_ptr<World> gameplayScene() {
    WorldOptions opt;
    opt.graphics = GraphicsMode::Offscreen;
    opt.width = 1280;
    opt.height = 720;
    auto world = std::make_unique<World>(opt);
    World& w = *world;
    // The fixed seed repeats car places, paint and trees from run to run. Cars and trees draw from
    // this one sequence, so an extra draw among the cars shifts every later value and makes
    // results hard to compare with earlier ones.
    Random rnd(7);

    Object& camObj = w.createObject("Main Camera");
    camObj.setTag("MainCamera");
    camObj.transform().setPosition({0, 3.5f, -8});
    camObj.transform().setEulerAngles({12, 0, 0});
    auto& settings = w.createObject("Settings").addComponent<RenderSettings>();
    settings.fog = true;
    settings.fogStart = 60;
    settings.fogEnd = 260;
    auto& cam = camObj.addComponent<Camera>();
    cam.farClip = 400;
    Object& sun = w.createObject("Sun");
    sun.transform().setEulerAngles({50, 30, 0});
    sun.addComponent<Light>().intensity = 0.9f;

    auto* road = &shape(w, "plane", {0, 0, 150}, {14, 1, 320}, {0.35f, 0.35f, 0.38f, 1});
    road->material().mainTexture = Texture::fromDefinition(R"({"kind": "stripes", "width": 8, "height": 64, "size": 8,
        "colors": [[0.9, 0.9, 0.9], [0.35, 0.35, 0.38]]})");
    road->material().setTextureScale("_MainTex", {1, 40});

    // Traffic: 40 cars of body, cabin and four wheels.
    for (int k = 0; k < 40; ++k) {
        Object& car = w.createObject("Car");
        // Cars stand 7 apart, from z = 12 to 12 + 39 × 7 = 285. That is past the 260 where fog
        // ends but inside the camera's far clip of 400.
        car.transform().setPosition({float(rnd.range(-1, 1)) * 3.5f, 0, 12.0f + k * 7});
        Color paint{rnd.value(), rnd.value(), rnd.value(), 1};
        shape(w, "box", {0, 0.7f, 0}, {1.8f, 0.8f, 4}, paint, &car);
        shape(w, "box", {0, 1.4f, -0.3f}, {1.5f, 0.6f, 2}, {0.2f, 0.25f, 0.3f, 1}, &car);
        // The low bit picks the side and the half picks the axle: wheel 0 sits at x -0.9, z -1.3
        // and wheel 3 at x 0.9, z 1.3. The quarter turn about z lays the upright cylinder on its
        // side, so its 0.3 height becomes the wheel's width.
        for (int wheel = 0; wheel < 4; ++wheel)
            shape(w, "cylinder", {wheel % 2 ? 0.9f : -0.9f, 0.35f, wheel / 2 ? 1.3f : -1.3f}, {0.7f, 0.3f, 0.7f},
                  {0.1f, 0.1f, 0.1f, 1}, &car)
                .transform()
                .setLocalEulerAngles({0, 0, 90});
    }
    // Scenery: 30 trees (trunk and crown) on both sides.
    for (int k = 0; k < 30; ++k) {
        float x = (k % 2 ? 1 : -1) * rnd.range(10.0f, 20.0f), z = k * 10.0f;
        shape(w, "cylinder", {x, 1, z}, {0.4f, 2, 0.4f}, {0.4f, 0.25f, 0.1f, 1});
        shape(w, "cone", {x, 3.5f, z}, {2.5f, 3.5f, 2.5f}, {0.1f, 0.5f, 0.15f, 1});
    }
    // 60 coins, spinning.
    for (int k = 0; k < 60; ++k) {
        // k % 3 - 1 gives -1, 0, 1, so coins step through x = -3.5, 0 and 3.5 while z runs from 10
        // to 246.
        auto& coin = shape(w, "cylinder", {float(k % 3 - 1) * 3.5f, 1, 10.0f + k * 4}, {0.8f, 0.1f, 0.8f}, {1, 0.8f, 0.1f, 1});
        coin.material().emission = {0.3f, 0.2f, 0, 1};
        coin.transform().setLocalEulerAngles({90, 0, 0});
        coin.object().addComponent<Animation>().speed = 180;
    }
    // Exhaust.
    Object& exhaust = w.createObject("Exhaust");
    exhaust.transform().setPosition({0, 0.5f, -2});
    exhaust.transform().setEulerAngles({0, 180, 0});
    auto& ps = exhaust.addComponent<ParticleSystem>();
    ps.rate = 200;
    ps.lifetime = 1;
    ps.speed = 3;
    ps.spread = 25;
    ps.startColor = {0.6f, 0.6f, 0.6f, 0.6f};
    ps.endColor = {0.6f, 0.6f, 0.6f, 0};
    // 3D text over the road.
    Object& sign = w.createObject("Sign");
    sign.transform().setPosition({0, 5, 30});
    sign.addComponent<TextMesh>().text = "LANE SPLITTER";

    // Heads-up interface.
    Object& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (int k = 0; k < 6; ++k) {
        Object& label = w.createObject("Label", &canvas);
        auto& rt = label.addComponent<RectTransform>();
        // Labels 0 to 2 hang from the top left corner and 3 to 5 from the top right. Pivot equals
        // anchor, so offsets run from the label's own corner: label 4 sits 20 in from the right
        // and 20 + 50 = 70 down.
        rt.anchorMin = rt.anchorMax = {k < 3 ? 0.0f : 1.0f, 1};
        rt.pivot = {k < 3 ? 0.0f : 1.0f, 1};
        rt.anchoredPosition = {k < 3 ? 20.0f : -20.0f, -20.0f - 50 * (k % 3)};
        rt.sizeDelta = {300, 44};
        label.addComponent<Text>().text = k == 0 ? "Coins 120" : k == 1 ? "Distance 3.2 km" : "金币 ×2";
    }
    Object& bar = w.createObject("Nitrous", &canvas);
    auto& brt = bar.addComponent<RectTransform>();
    brt.anchorMin = brt.anchorMax = {0.5f, 0};
    brt.anchoredPosition = {0, 40};
    brt.sizeDelta = {400, 24};
    bar.addComponent<Image>().color = {0.2f, 0.7f, 1, 0.8f};

    w.graphics().setDrawWanted(true);
    return world;
}

void BM_GameplayFrame(benchmark::State& state) {
    auto world = gameplayScene();
    // Without a working GL context there is nothing to measure, so the benchmark reports the
    // reason and stops before any frame.
    if (!world->graphics().ok()) {
        state.SkipWithError(("no GL: " + world->graphics().error()).c_str());
        return;
    }
    for (int k = 0; k < 10; ++k) world->frame(1.0f / 60);  // warm: uploads, shader compiles
    // Taken after the warm frames and before the loop, so saving the picture is not timed.
    if (const char* shot = std::getenv("LS_BENCH_SHOT")) world->graphics().screenshot(shot);
    // GL may queue drawing and return early; without the read-back the time could cover little
    // more than issuing the commands.
    for (auto _ : state) {
        world->frame(1.0f / 60);
        world->graphics().readPixel(0, 0);  // waits for the frame to finish drawing
    }
    state.counters["drawCalls"] = world->graphics().stats().drawCalls;
    state.counters["triangles"] = world->graphics().stats().triangles;
    state.counters["renderers"] = double(world->graphics().stats().renderersDrawn);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Times the visibility pass by itself: no frame is run, and the boxes stand in rows of 20, so 1000
// of them reach z = 49 × 3 = 147.
void BM_VisibilityPass(benchmark::State& state) {
    WorldOptions opt;
    auto world = std::make_unique<World>(opt);
    Object& camObj = world->createObject("Main Camera");
    camObj.addComponent<Camera>();
    for (int k = 0; k < int(state.range(0)); ++k)
        shape(*world, "box", {float(k % 20) - 10, 0, float(k / 20) * 3}, vec3(1), Color::white());
    for (auto _ : state) world->graphics().updateVisibility();
    // Counts one item per renderer per pass, which makes the rates for 300 and 1000 comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisibilityPass)->Arg(300)->Arg(1000);

// As in a ride: a couple of thousand renderers, of which only one in eighteen is on an object with
// a behaviour that could hear it come into or out of view; a few objects come and go each frame.
void BM_VisibilityPassFewListening(benchmark::State& state) {
    struct Listener : Behaviour {
        void onBecameVisible() override { benchmark::DoNotOptimize(this); }
    };
    WorldOptions opt;
    auto world = std::make_unique<World>(opt);
    world->createObject("Main Camera").addComponent<Camera>();
    const int n = int(state.range(0));
    // `k` keeps growing as objects are replaced, so the row wraps at 50: k = 2000 lands where k =
    // 0 did, and the crowd keeps its extent however long the run.
    auto add = [&](int k) -> Object& {
        Object& o = shape(*world, "box", {float(k % 40) - 20, 0, float(k / 40 % 50) * 4}, vec3(1), Color::white()).object();
        if (k % 18 == 0) o.addComponent(std::make_shared<Listener>());
        return o;
    };
    std::vector<Object*> objects;
    for (int k = 0; k < n; ++k) objects.push_back(&add(k));
    int next = n;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            // 7919 shares no factor with 2000, so 2000 replacements in a row touch each slot once,
            // in scattered order: 2000 gives slot 0, 2001 slot 1919, 2002 slot 1838. The size_t
            // cast comes before the product, which would pass the range of a 32-bit int once
            // `next` is above about 271,000.
            Object*& o = objects[size_t(next) * 7919 % size_t(n)];
            world->destroy(*o);
            // `o` refers to the slot itself, so this overwrites the pointer to the destroyed
            // object before the slot can come up again.
            o = &add(next++);
        }
        // The whole frame is timed, together with the three replacements above, not the visibility
        // pass alone.
        world->frame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisibilityPassFewListening)->Arg(2000);

}  // namespace
}  // namespace ls

// Stays outside the namespaces because it defines the program's main.
BENCHMARK_MAIN();
