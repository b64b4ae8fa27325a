/*
 * Looks up shared assets by kind and name, filling a cache from the loader registered for the
 * kind. Inline definitions go through a separate table of builders, and their results are not
 * cached.
 */
#include "platform/Assets.h"

namespace ls {

void Assets::registerLoader(const std::string& kind, Loader loader) { loaders_[kind] = std::move(loader); }

std::shared_ptr<Asset> Assets::get(const std::string& kind, const std::string& name) {
    // A std::map reference stays valid if the loader itself gets further assets.
    auto& cache = cache_[kind];
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto l = loaders_.find(kind);
    if (l == loaders_.end()) return nullptr;
    auto a = l->second(name);
    // Failures are not cached, so a later get asks the loader again.
    if (a) {
        a->name = name;
        cache[name] = a;
    }
    return a;
}

void Assets::put(const std::string& kind, std::shared_ptr<Asset> a) {
    if (a) cache_[kind][a->name] = std::move(a);
}

void Assets::registerBuilder(const std::string& kind, Builder builder) { builders_[kind] = std::move(builder); }

std::shared_ptr<Asset> Assets::build(const std::string& kind, const std::string& json, std::string& error) {
    auto b = builders_.find(kind);
    if (b == builders_.end()) {
        error = "no inline definitions for " + kind + " assets";
        return nullptr;
    }
    auto a = b->second(json, error);
    if (!a && error.empty()) error = "bad " + kind + " definition";
    return a;
}

}  // namespace ls
