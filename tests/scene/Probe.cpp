/*
 * Gives scene tests a component that can be filled from scene files and that writes its lifecycle
 * calls into one shared list. The reflection table ties field names to members, awake notes which
 * references were already set, and the callbacks append lines such as "enable:Guard" in the order
 * they run. An update can also ask for a scene load from inside a frame.
 */
#include "scene/Probe.h"

namespace scenetest {

using namespace ls;

int Probe::shared = 0;

LS_REGISTER_COMPONENT(Probe, Behaviour)

void Probe::reflect(TypeBuilder<Probe>& t) {
    t.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("size2", &Probe::size2)
        .field("v4", &Probe::v4)
        .field("turn", &Probe::turn)
        .field("tint", &Probe::tint)
        .field("mode", &Probe::mode)
        .field("target", &Probe::target)
        .field("follow", &Probe::follow)
        .field("buddy", &Probe::buddy)
        .field("spawn", &Probe::spawn)
        .field("list", &Probe::list)
        .field("arg", &Probe::arg)
        .field("asset", &Probe::asset)
        .field("numbers", &Probe::numbers)
        .field("loadOnUpdate", &Probe::loadOnUpdate)
        .field("loadNowOnUpdate", &Probe::loadNowOnUpdate)
        .field("recordLate", &Probe::recordLate)
        .staticField("shared", &Probe::shared);
}

std::vector<std::string>& Probe::events() {
    // One list for all probes in the process, built on first use; tests clear it before the calls
    // they want to see.
    static std::vector<std::string> e;
    return e;
}

void Probe::awake() {
    targetAtAwake = target ? target->name() : "none";
    buddyAtAwake = buddy ? buddy->object().name() : "none";
    events().push_back("awake:" + object().name());
}

void Probe::onEnable() { events().push_back("enable:" + object().name()); }

void Probe::update() {
    if (loadOnUpdate >= 0) {
        world().scenes().loadScene(loadOnUpdate);
        // -1 means no request, so resetting it makes the request happen once.
        loadOnUpdate = -1;
        events().push_back("asked:" + object().name());
    }
    if (loadNowOnUpdate >= 0) {
        std::vector<SceneProblem> problems;
        if (world().scenes().loadNow(loadNowOnUpdate, problems)) events().push_back("asked:" + object().name());
        // SceneTest expects a load asked for here to wait for the frame's end, so this object
        // still exists when the field is reset.
        loadNowOnUpdate = -1;
    }
}

void Probe::lateUpdate() {
    if (recordLate) events().push_back("late:" + object().name());
}

void Probe::onDestroy() { events().push_back("destroy:" + object().name()); }

}  // namespace scenetest
