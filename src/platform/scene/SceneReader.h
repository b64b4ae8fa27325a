// Reads scene and prefab files into checked descriptions, collecting every problem with its file,
// line and path. Prefab descriptions are cached by path; nothing here creates scene objects.
#pragma once

#include "platform/scene/PrefabDesc.h"
#include "platform/scene/SceneProblem.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ls {

class World;

class SceneReader {
public:
    explicit SceneReader(World& world) : world_(world) {}
    ~SceneReader();
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    /// One read (a scene, a prefab, a whole validation): problems go to `problems`, and a broken
    /// prefab used many times is read and reported once.
    struct Session {
        explicit Session(std::vector<SceneProblem>& p) : problems(p) {}
        std::vector<SceneProblem>& problems;
        std::set<std::string> broken;
    };

    /// A scene from a file / from text; nullptr when it has problems.
    std::shared_ptr<PrefabDesc> readSceneFile(const std::string& file, Session& s);
    std::shared_ptr<PrefabDesc> readSceneText(const std::string& text, const std::string& file, Session& s);

    /// How deep prefabs may sit inside one another (uses and templates alike), and how many
    /// objects one scene or prefab file may build with all its uses: a chain of uses is read
    /// recursively, and uses that use their neighbour twice double at each step.
    static constexpr int kMaxPrefabDepth = 64;
    static constexpr int kMaxObjects = 100000;

    enum class PrefabStatus { Ok, Missing, Broken, TooDeep };
    /// A prefab by path relative to assets/ (cached once read without problems). TooDeep when
    /// kMaxPrefabDepth prefabs are being read already: the caller reports it at its use.
    std::shared_ptr<PrefabDesc> prefab(const std::string& path, Session& s, PrefabStatus& status);
    /// The prefabs being read, outermost first, and then `next`: "a.json → b.json → next.json",
    /// the middle of a long chain left out.
    std::string chain(const std::string& next) const;

    /// The contents of a file under assets/, or false.
    bool readAsset(const std::string& file, std::string& out) const;

    /// Layer names known to files: built-in ones, the physics world's and every scene's "layers".
    int layerByName(const std::string& name) const;

private:
    struct Ctx;
    std::shared_ptr<PrefabDesc> readScene(const std::string& text, const std::string& file, Session& s);

    World& world_;
    std::map<std::string, std::shared_ptr<PrefabDesc>> cache_;
    std::map<std::string, std::shared_ptr<PrefabDesc>> reading_;  // prefabs being read (self-templates)
    std::vector<std::string> readingChain_;                        // the same, outermost first
    std::vector<std::string> expanding_;                           // prefab uses being expanded (cycles)
    std::map<std::string, int> layerNames_;
};

}  // namespace ls
