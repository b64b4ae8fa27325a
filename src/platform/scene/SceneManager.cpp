/*
 * Turns requests for a scene into a running scene, and builds single files, prefabs and copies on
 * demand. A request sits in one pending slot until drainPending takes it outside a frame or
 * endOfFrame takes it inside one; both hand it to perform, which finds the build-list entry, reads
 * the file and then swaps scenes in startScene. loadNow reads first and reports to its caller, so
 * the current scene is left alone when the new one has errors. While a scene is being started, the
 * loading flag makes further requests wait in the slot instead of starting inside one another.
 */
#include "platform/scene/SceneManager.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneJson.h"
#include "platform/scene/SceneReader.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <set>

namespace ls {

namespace {
constexpr const char* kBuildList = "scenes/build.json";
// Scenes whose start asks for yet another load are followed this far outside a frame; the rest
// waits for the end of the next frame, so a scene that reloads itself cannot hang the game.
constexpr int kChainedLoads = 8;
}  // namespace

// Asks by name when byName is set, else by index. Once `prepared` is filled, `entry` is filled too
// and perform looks nothing up again; loadNow uses this to queue a scene it has already checked.
struct SceneManager::Request {
    bool byName = false;
    int index = -1;
    std::string name;
    std::shared_ptr<AsyncLoad> async;
    std::shared_ptr<PrefabDesc> prepared;  // async: read at the end of the first frame
    SceneEntry entry;
};

struct SceneManager::Impl {
    explicit Impl(World& w) : reader(w) {}

    SceneReader reader;
    std::optional<Request> pending;
    // True while perform or loadNow builds a scene. request() then just stores what it is given,
    // and whoever started the outer load picks it up later.
    bool loading = false;
    // Set around the perform call in endOfFrame, so a loadNow made by the starting scene goes
    // ahead at once instead of being queued again.
    bool inEndOfFrame = false;
    // Stays true after a failed read, so later loads do not read and report a bad build list
    // again; a direct call of loadBuildList still reads it anew.
    bool buildListTried = false;
};

SceneManager::SceneManager(World& w) : world_(w), impl_(std::make_unique<Impl>(w)) {}
SceneManager::~SceneManager() = default;

// --- the build list ------------------------------------------------------------------------------

bool SceneManager::loadBuildList(std::vector<SceneProblem>& problems) {
    impl_->buildListTried = true;
    // Cleared before reading: after a failure the list is empty, not the earlier one. Bad entries
    // are skipped one by one, so a false result can still leave usable entries in it.
    build_.clear();
    // The caller's vector may already hold problems, so success is judged by whether it grew, not
    // by whether it is empty.
    const size_t before = problems.size();
    std::string text;
    if (!impl_->reader.readAsset(kBuildList, text)) {
        problems.push_back({kBuildList, 0, "", "missing build list"});
        return false;
    }
    scenejson::Document doc;
    scenejson::Error err;
    if (!scenejson::parse(text, doc, err)) {
        problems.push_back({kBuildList, err.line, "", "bad JSON at column " + std::to_string(err.column) + ": " + err.message});
        return false;
    }
    const scenejson::Node& root = doc.root();
    const scenejson::Node* scenes = root.get("scenes");
    if (!scenes || !scenes->isArray()) {
        problems.push_back({kBuildList, root.line, "scenes", "the build list needs \"scenes\": [ … ]"});
        return false;
    }
    std::set<int> indices;
    std::set<std::string> names;
    for (size_t k = 0; k < scenes->size(); ++k) {
        const scenejson::Node& e = scenes->item(k);
        std::string at = "scenes[" + std::to_string(k) + "]";
        const scenejson::Node* index = e.get("index");
        const scenejson::Node* name = e.get("name");
        const scenejson::Node* file = e.get("file");
        if (!index || index->type != scenejson::Node::Type::Int || index->i < 0) {
            problems.push_back({kBuildList, e.line, at + ".index", "a scene needs a build index (a whole number from 0)"});
            continue;
        }
        // Checked while the number is still 64 bits wide, since the casts to int below would
        // change it: 3000000000 is above 2147483647 and is reported with its full value.
        if (index->i > std::numeric_limits<int>::max()) {
            problems.push_back({kBuildList, index->line, at + ".index",
                                "build index " + std::to_string(index->i) + " is out of range (0 to " +
                                    std::to_string(std::numeric_limits<int>::max()) + ")"});
            continue;
        }
        if (!name || !name->isString() || name->s.empty()) {
            problems.push_back({kBuildList, e.line, at + ".name", "a scene needs a name (a text)"});
            continue;
        }
        if (!file || !file->isString() || file->s.empty()) {
            problems.push_back({kBuildList, e.line, at + ".file", "a scene needs a file (a path under assets/)"});
            continue;
        }
        // An unknown key makes the call return false, but the entry itself is still added.
        for (size_t m = 0; m < e.size(); ++m)
            if (e.item(m).key != "index" && e.item(m).key != "name" && e.item(m).key != "file")
                problems.push_back({kBuildList, e.item(m).line, at + "." + std::string(e.item(m).key),
                                    "unknown key \"" + std::string(e.item(m).key) + "\""});
        // insert().second is false for a repeat, so the first entry with an index keeps it and the
        // later one is reported and dropped. Names follow the same rule below.
        if (!indices.insert(int(index->i)).second) {
            problems.push_back({kBuildList, index->line, at + ".index", "build index " + std::to_string(index->i) + " is listed twice"});
            continue;
        }
        if (!names.insert(std::string(name->s)).second) {
            problems.push_back({kBuildList, name->line, at + ".name", "scene name \"" + std::string(name->s) + "\" is listed twice"});
            continue;
        }
        // The strings are copied because the nodes' views point into `text`, which ends with this
        // call. The line of the file key is kept so validateAll can say where a missing file is
        // listed.
        build_.push_back({int(index->i), std::string(name->s), std::string(file->s), file->line});
    }
    std::sort(build_.begin(), build_.end(), [](const SceneEntry& a, const SceneEntry& b) { return a.index < b.index; });
    return problems.size() == before;
}

namespace {
void logProblems(World& world, const std::vector<SceneProblem>& problems) {
    for (const auto& p : problems) world.log().error(p.toString());
}
}  // namespace

// --- loading -------------------------------------------------------------------------------------

namespace {
// A text key is compared with names, any other kind with indices. The pointer leads into the given
// vector, so it is good only until the build list is read again.
const SceneEntry* findEntry(const std::vector<SceneEntry>& build, const Value& key) {
    for (const auto& e : build)
        if (key.kind == Value::Kind::Text ? e.name == key.s : e.index == key.i) return &e;
    return nullptr;
}

// Sizes are compared first because std::equal reads b for as many bytes as a has. The lambda takes
// unsigned char since tolower is undefined for negative values other than EOF.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// A scene asked for by name: the exact name, or else the one scene whose name differs only in
// letter case, since names written by hand in data and code drift in case. Several such scenes,
// or none, is a problem naming them, never a guess.
const SceneEntry* findByName(const std::vector<SceneEntry>& build, const std::string& name, std::string& problem) {
    // An exact match settles it even when other names differ only in case: with "Menu" and "menu"
    // both listed, each finds its own entry.
    if (const SceneEntry* e = findEntry(build, Value(name))) return e;
    std::vector<const SceneEntry*> near;
    for (const auto& e : build)
        if (sameIgnoringCase(e.name, name)) near.push_back(&e);
    // With "Level1" alone in the list, "level1" finds it; with "Level1" and "LEVEL1" the result is
    // null and the problem lists both.
    if (near.size() == 1) return near.front();
    if (near.empty()) {
        problem = "no scene named \"" + name + "\"";
    } else {
        problem = "no scene named \"" + name + "\", and several differ from it only in letter case:";
        for (const SceneEntry* e : near) problem += " \"" + e->name + "\"";
    }
    return nullptr;
}

// Sets what the description names and resets nothing itself. It runs before buildDesc, so the
// layers are in place when the objects are built.
void applyLayers(World& world, const PrefabDesc& d) {
    for (const auto& [index, name] : d.layerNames) world.physics().setLayerName(index, name);
    for (const auto& rule : d.layerCollisions) world.physics().setLayersCollide(rule.a, rule.b, rule.collide);
}
}  // namespace

// The one place a scene replaces the current one: the old scene goes (its components told, as at
// the end of a frame) before the new one is built; objects marked persistent stay.
static void startScene(World& world, const PrefabDesc& d) {
    world.destroyScene();
    world.freeDestroyedNow();
    applyLayers(world, d);
    buildDesc(world, d);
}

// True means the scene was started or, inside a frame, that it was read without errors and queued.
// Reading comes before any change to the world, which is what keeps the current scene on failure.
bool SceneManager::loadNow(int buildIndex, std::vector<SceneProblem>& problems) {
    if (build_.empty() && !impl_->buildListTried && !loadBuildList(problems)) return false;
    const SceneEntry* e = findEntry(build_, Value(buildIndex));
    if (!e) {
        problems.push_back({kBuildList, 0, "", "no scene with build index " + std::to_string(buildIndex)});
        return false;
    }
    SceneReader::Session s(problems);
    auto d = impl_->reader.readSceneFile(e->file, s);
    if (!d) return false;
    SceneEntry entry = *e;
    if (world_.inFrame() && !impl_->inEndOfFrame) {
        // Objects are never freed in the middle of a frame's walks: checked now, started at its end.
        Request r;
        r.entry = entry;
        r.prepared = std::move(d);
        // Takes the pending slot like any other request, so it replaces a load asked for earlier
        // in the frame, and a later request can replace it in turn.
        request(std::move(r));
        return true;
    }
    // The old value is put back afterwards because this may run from the start of a scene that is
    // itself being loaded; only the outermost load then drains the slot.
    bool wasLoading = impl_->loading;
    impl_->loading = true;
    // Set before building, so code run by the new objects already sees the new index and name.
    // sceneStarts_ goes up after the build.
    currentIndex_ = entry.index;
    currentName_ = entry.name;
    startScene(world_, *d);
    ++sceneStarts_;
    impl_->loading = wasLoading;
    if (!wasLoading) drainPending();
    return true;
}

// The slot is emptied before perform runs, so this is false while a requested scene is being
// built, unless that scene has asked for another.
bool SceneManager::loadPending() const { return impl_->pending.has_value(); }

namespace {
// Plain loads pass a null handle and nothing happens. A failed load keeps the progress it had
// reached, 0 before reading or 0.5 after it.
void finishAsync(const std::shared_ptr<AsyncLoad>& a, bool ok, std::vector<SceneProblem> problems = {}) {
    if (!a) return;
    a->done_ = true;
    a->failed_ = !ok;
    a->progress_ = ok ? 1.0f : a->progress_;
    a->problems = std::move(problems);
}
}  // namespace

// Nothing is looked up here: an index that is not in the list shows up when the request is
// prepared, as a logged error.
void SceneManager::loadScene(int buildIndex) {
    Request r;
    r.index = buildIndex;
    request(std::move(r));
}

void SceneManager::loadScene(const std::string& name) {
    Request r;
    r.byName = true;
    r.name = name;
    request(std::move(r));
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
    Request r;
    r.index = buildIndex;
    r.async = std::make_shared<AsyncLoad>();
    // The handle is copied out before the request is moved away. Caller and request share it, so
    // the load goes on even if the caller drops its copy.
    auto a = r.async;
    request(std::move(r));
    return a;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& name) {
    Request r;
    r.byName = true;
    r.name = name;
    r.async = std::make_shared<AsyncLoad>();
    auto a = r.async;
    request(std::move(r));
    return a;
}

void SceneManager::request(Request r) {
    // The latest request wins; an asynchronous one it replaces ends without starting.
    if (impl_->pending && impl_->pending->async) finishAsync(impl_->pending->async, false);
    impl_->pending = std::move(r);
    // Inside a frame, and for asynchronous requests, drainPending does nothing and the request
    // waits for endOfFrame.
    if (!impl_->loading) drainPending();
}

// Outside a frame a load happens at once, and so does one that a starting scene asks for.
void SceneManager::drainPending() {
    // If scene A asks for B as it starts, the first turn performs A, whose request for B lands in
    // the slot, and the second turn performs B. An asynchronous request ends the loop, since it
    // has to go through endOfFrame.
    for (int k = 0; k < kChainedLoads && impl_->pending && !impl_->pending->async && !world_.inFrame(); ++k) {
        // Moved out and the slot emptied before perform, so a request made by the starting scene
        // is not wiped out afterwards.
        Request next = std::move(*impl_->pending);
        impl_->pending.reset();
        perform(next);
    }
}

// Fills entry and prepared without touching the world. The build list is read here on first use;
// its result is ignored because the entries that were good can still be found.
bool SceneManager::prepare(Request& r, std::vector<SceneProblem>& problems) {
    if (build_.empty() && !impl_->buildListTried) loadBuildList(problems);
    // The message for an index; findByName overwrites it when the request goes by name.
    std::string missing = "no scene with build index " + std::to_string(r.index);
    const SceneEntry* e = r.byName ? findByName(build_, r.name, missing) : findEntry(build_, Value(r.index));
    if (!e) {
        problems.push_back({kBuildList, 0, "", missing});
        return false;
    }
    r.entry = *e;
    SceneReader::Session s(problems);
    r.prepared = impl_->reader.readSceneFile(e->file, s);
    return r.prepared != nullptr;
}

// Runs a request already taken out of the slot. If it cannot be read, the problems are logged and
// the current scene stays.
void SceneManager::perform(Request& r) {
    std::vector<SceneProblem> problems;
    if (!r.prepared && !prepare(r, problems)) {
        // Logged first, because the next call moves the problems into the handle.
        logProblems(world_, problems);
        finishAsync(r.async, false, std::move(problems));
        return;
    }
    impl_->loading = true;
    currentIndex_ = r.entry.index;
    currentName_ = r.entry.name;
    startScene(world_, *r.prepared);
    ++sceneStarts_;
    impl_->loading = false;
    // Marked done after the build, so isDone() together with !failed() means the scene's objects
    // were built.
    finishAsync(r.async, true);
}

// Handles at most one request per call. What a scene asks for while it starts here stays in the
// slot until the next call, as nothing drains it afterwards.
void SceneManager::endOfFrame() {
    if (!impl_->pending) return;
    Request& p = *impl_->pending;
    if (p.async && !p.prepared) {
        // First frame of an asynchronous load: read and check; the scene starts a frame later.
        std::vector<SceneProblem> problems;
        if (!prepare(p, problems)) {
            logProblems(world_, problems);
            finishAsync(p.async, false, std::move(problems));
            // Emptied last, since p refers to the request inside the slot.
            impl_->pending.reset();
            return;
        }
        // The request stays in the slot with `prepared` set, which sends the next call past this
        // branch to start it.
        p.async->progress_ = 0.5f;
        return;
    }
    Request next = std::move(p);
    impl_->pending.reset();
    impl_->inEndOfFrame = true;
    perform(next);
    impl_->inEndOfFrame = false;
}

// --- files, prefabs, copies ----------------------------------------------------------------------

bool SceneManager::loadFile(const std::string& file, std::vector<SceneProblem>& problems) {
    // Read completely before the world is touched, so a file with errors adds nothing. The objects
    // join those already there, and the current index, name and start count do not change.
    SceneReader::Session s(problems);
    auto d = impl_->reader.readSceneFile(file, s);
    if (!d) return false;
    applyLayers(world_, *d);
    buildDesc(world_, *d);
    return true;
}

// Works like loadFile on text already in memory; `file` is not opened.
bool SceneManager::loadText(const std::string& text, const std::string& file, std::vector<SceneProblem>& problems) {
    SceneReader::Session s(problems);
    auto d = impl_->reader.readSceneText(text, file, s);
    if (!d) return false;
    applyLayers(world_, *d);
    buildDesc(world_, *d);
    return true;
}

bool SceneManager::validateAll(std::vector<SceneProblem>& problems) {
    const size_t before = problems.size();
    if (!loadBuildList(problems)) return false;
    // One session serves all scenes, so a broken prefab used by several of them is reported once.
    SceneReader::Session s(problems);
    std::set<std::string> seen;
    std::string text;
    for (const auto& e : build_) {
        // Two entries may list the same file; it is checked once.
        if (!seen.insert(e.file).second) continue;
        // A scene file that is not there is the build list's fault: say where it is listed.
        if (!impl_->reader.readAsset(e.file, text))
            problems.push_back({kBuildList, e.line, e.name, "missing scene file \"" + e.file + "\""});
        else
            impl_->reader.readSceneText(text, e.file, s);
    }
    return problems.size() == before;
}

Template SceneManager::prefab(const std::string& path, std::vector<SceneProblem>* problems) {
    std::vector<SceneProblem> local;
    // Without a caller's list the problems go to a local one, which is logged below on failure so
    // they are not lost.
    std::vector<SceneProblem>& out = problems ? *problems : local;
    SceneReader::Session s(out);
    SceneReader::PrefabStatus status;
    auto p = impl_->reader.prefab(path, s, status);
    // The reader gives a missing file just as a status, leaving the message to its caller.
    if (status == SceneReader::PrefabStatus::Missing) out.push_back({path, 0, "", "missing prefab \"" + path + "\""});
    if (!p) {
        if (!problems) logProblems(world_, out);
        return {};
    }
    Template t;
    t.prefab = p;
    t.name = path;
    return t;
}

// A prefab description takes precedence over a live object. With keepTemplateTransform the given
// position and rotation are not applied to a prefab, which keeps the transform it was written
// with.
Object* SceneManager::instantiate(const Template& t, vec3 position, quat rotation, bool keepTemplateTransform) {
    if (t.prefab)
        return keepTemplateTransform ? buildDesc(world_, *t.prefab) : buildDesc(world_, *t.prefab, &position, &rotation);
    // The template does not keep its object alive: once that is gone, lock() gives null and the
    // call falls through to the warning.
    if (auto o = t.object.lock()) return copyLive(world_, *o, position, rotation, keepTemplateTransform);
    world_.log().once(LogLevel::Warning, "instantiate-empty:" + t.name,
                      "instantiate: the template " + (t.name.empty() ? std::string("(none)") : "\"" + t.name + "\"") +
                          " names nothing; no copy made");
    return nullptr;
}

}  // namespace ls
