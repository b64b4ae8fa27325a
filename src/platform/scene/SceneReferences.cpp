// References between the objects of a file ("Hud/Coins", "./Wheel", "//Anywhere", "/FromTheScene"),
// resolved once the whole file is read; a prefab's references to the scene wait for the scene.
#include "platform/scene/SceneReaderContext.h"

namespace ls {

    // A used prefab's references to "/Path" become this file's, to be resolved with its own.
void SceneReader::Ctx::takeSceneRefs(ValueDesc& v, const PrefabDesc& p) {
    for (auto& item : v.items) takeSceneRefs(item, p);
    if (v.sceneRef < 0) return;
    const PrefabDesc::SceneRef& ref = p.sceneRefs[size_t(v.sceneRef)];
    v.sceneRef = -1;
    v.pending = int(pending.size());
    pending.push_back({ref.path, ref.where, ref.line, ref.file});
}

    // A "/"-separated path of names below node `from` (within the nodes [from, end)).
int SceneReader::Ctx::findBelow(int from, int end, const std::string& path) const {
    int at = from;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        int next = -1;
        for (int k = at + 1; k < end; ++k)
            if (d.nodes[k].parent == at && d.nodes[k].name == part) {
                next = k;
                break;
            }
        if (next < 0) return -1;
        at = next;
        if (slash == std::string::npos) return at;
        start = slash + 1;
    }
}

int SceneReader::Ctx::matchPath(const std::vector<int>& among, const std::string& path, size_t start) const {
    size_t slash = path.find('/', start);
    std::string_view part = std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    for (int k : among) {
        if (d.nodes[k].name != part) continue;
        if (slash == std::string::npos) return k;
        int found = matchPath(children[k], path, slash + 1);
        if (found >= 0) return found;
    }
    return -1;
}

int SceneReader::Ctx::findPath(const std::string& path) const {
    if (scenePath(path)) return findPath(path.substr(1));  // a scene: from its roots, as without "/"
    if (path.rfind("//", 0) == 0) {
        auto it = firstByName.find(std::string_view(path).substr(2));
        return it == firstByName.end() ? -1 : it->second;
    }
    if (prefab) {
        if (d.nodes.empty()) return -1;
        if (path == ".") return 0;
        std::string rest = path.rfind("./", 0) == 0 ? path.substr(2) : path;
        return rest.empty() ? -1 : matchPath(children[0], rest, 0);
    }
    // Scenes have many roots: the first name is looked up, the rest walked.
    auto it = rootsByName.find(std::string_view(path).substr(0, path.find('/')));
    return it == rootsByName.end() ? -1 : matchPath(it->second, path, 0);
}

void SceneReader::Ctx::resolve(ValueDesc& v) {
    if (v.mode == ValueDesc::Mode::List)
        for (auto& item : v.items) resolve(item);
    if (v.mode != ValueDesc::Mode::Ref || v.node >= 0 || v.pending < 0) return;
    const PendingRef& ref = pending[size_t(v.pending)];
    v.pending = -1;
    if (prefab && scenePath(ref.path)) {  // left to the scene that uses this prefab
        v.sceneRef = int(d.sceneRefs.size());
        d.sceneRefs.push_back({ref.path, ref.file.empty() ? file : ref.file, ref.where, ref.line});
        return;
    }
    // A reference written in a used prefab is told at the prefab's line, naming this scene too.
    auto unresolved = [&](const std::string& message) {
        if (ref.file.empty() || ref.file == file) return problem(ref.line, ref.where, message);
        s.problems.push_back({ref.file, ref.line, ref.where, message + " in " + file});
        bad = true;
    };
    int n = findPath(ref.path);
    if (n < 0) {
        unresolved("unresolved reference " + quoted(ref.path));
        return;
    }
    if (v.component) {
        bool has = false;
        for (auto& c : d.nodes[n].components) has = has || c.type->isA(*v.component);
        if (!has) {
            unresolved("unresolved reference " + quoted(ref.path) + ": no " + v.component->name + " on that object");
            return;
        }
    }
    v.node = n;
}

void SceneReader::Ctx::resolveAll() {
    children.assign(d.nodes.size(), {});
    roots.clear();
    for (size_t k = 0; k < d.nodes.size(); ++k) {
        if (d.nodes[k].parent < 0) {
            roots.push_back(int(k));
            rootsByName[d.nodes[k].name].push_back(int(k));
        } else {
            children[d.nodes[k].parent].push_back(int(k));
        }
        firstByName.emplace(d.nodes[k].name, int(k));  // keeps the first in hierarchy order
    }
    for (auto& n : d.nodes)
        for (auto& c : n.components)
            for (auto& f : c.fields) resolve(f.value);
}

}  // namespace ls
