// Scene files and prefabs (JSON under assets/), the build list, loading by index or name (also
// asynchronously), copying templates, and validation with file:line messages.
#pragma once

#include "platform/Math.h"
#include "platform/Value.h"
#include "platform/scene/SceneProblem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class World;
class Object;

struct SceneEntry {
    int index = 0;
    std::string name;
    std::string file;  // relative to assets/
    int line = 0;      // of its entry in the build list, for messages
};

/// A scene load in progress: read and checked at the end of the frame it was asked for, started at
/// the end of the next one. Progress 0 → 0.5 (read) → 1 (started).
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// Done without starting the scene: it had problems, or another load replaced this one.
    bool failed() const { return failed_; }
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::vector<SceneProblem> problems;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    /// Reads assets/scenes/build.json. Problems are reported in `problems`.
    bool loadBuildList(std::vector<SceneProblem>& problems);
    const std::vector<SceneEntry>& buildList() const { return build_; }

    /// Asks for a load at the end of this frame (or at once when no frame is running).
    void loadScene(int buildIndex);
    void loadScene(const std::string& name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    /// Loads now, replacing the current scene. False (with problems) when the scene has errors;
    /// the current scene is then left as it was. Called during a frame, the scene is checked at
    /// once and started at the frame's end.
    bool loadNow(int buildIndex, std::vector<SceneProblem>& problems);

    int currentIndex() const { return currentIndex_; }
    /// How many scenes have started so far (a reload of the same scene counts again).
    std::uint64_t sceneStarts() const { return sceneStarts_; }
    const std::string& currentName() const { return currentName_; }

    /// Builds the objects of a scene file (relative to assets/) into the world, without unloading.
    bool loadFile(const std::string& file, std::vector<SceneProblem>& problems);
    /// Builds a scene from JSON text (tests); `file` names it in messages.
    bool loadText(const std::string& text, const std::string& file, std::vector<SceneProblem>& problems);
    /// Checks every scene of the build list and every prefab they use, building nothing.
    bool validateAll(std::vector<SceneProblem>& problems);

    /// A prefab by path relative to assets/ ("prefabs/coin.json"); empty on failure.
    Template prefab(const std::string& path, std::vector<SceneProblem>* problems = nullptr);
    /// A fresh copy of a template; references inside the copied tree point into the copy.
    Object* instantiate(const Template& t, vec3 position, quat rotation, bool keepTemplateTransform = false);

    /// Called by the world at the end of every frame: performs a pending load.
    void endOfFrame();

    /// True while a load is asked for and not yet done.
    bool loadPending() const;

    struct Impl;

private:
    struct Request;
    void request(Request r);
    bool prepare(Request& r, std::vector<SceneProblem>& problems);
    void perform(Request& r);
    void drainPending();

    World& world_;
    std::unique_ptr<Impl> impl_;
    std::vector<SceneEntry> build_;
    int currentIndex_ = -1;
    std::uint64_t sceneStarts_ = 0;
    std::string currentName_;
};

}  // namespace ls
