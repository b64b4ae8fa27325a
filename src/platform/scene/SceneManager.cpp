// Placeholder until scene files land.
#include "platform/scene/SceneManager.h"

#include "platform/World.h"

namespace ls {

struct SceneManager::Impl {};
std::string SceneProblem::toString() const { return file + ":" + std::to_string(line) + ": " + message; }
SceneManager::SceneManager(World& w) : world_(w), impl_(std::make_unique<Impl>()) {}
SceneManager::~SceneManager() = default;
bool SceneManager::loadBuildList(std::vector<SceneProblem>&) { return true; }
void SceneManager::loadScene(int) {}
void SceneManager::loadScene(const std::string&) {}
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int) { return std::make_shared<AsyncLoad>(); }
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string&) { return std::make_shared<AsyncLoad>(); }
bool SceneManager::loadNow(int, std::vector<SceneProblem>&) { return false; }
bool SceneManager::loadFile(const std::string&, std::vector<SceneProblem>&) { return false; }
bool SceneManager::loadText(const std::string&, const std::string&, std::vector<SceneProblem>&) { return false; }
bool SceneManager::validateAll(std::vector<SceneProblem>&) { return true; }
Template SceneManager::prefab(const std::string&, std::vector<SceneProblem>*) { return {}; }
Object* SceneManager::instantiate(const Template&, vec3, quat, bool) { return nullptr; }
void SceneManager::endOfFrame() {}

}  // namespace ls
