// Named assets (textures, sprites, clips, fonts, meshes, materials) and the loaders that find them
// by kind and name. Each service registers the loaders of its own kinds.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ls {

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

class Assets {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& name)>;
    explicit Assets(std::string root) : root_(std::move(root)) {}

    /// The assets folder ("…/assets").
    const std::string& root() const { return root_; }
    void registerLoader(const std::string& kind, Loader loader);
    bool hasKind(const std::string& kind) const { return loaders_.count(kind) != 0; }
    /// The asset of a kind by name (loaded once, then cached); nullptr if there is none.
    std::shared_ptr<Asset> get(const std::string& kind, const std::string& name);
    template <class A>
    std::shared_ptr<A> get(const std::string& name) {
        return std::dynamic_pointer_cast<A>(get(A::assetKind(), name));
    }
    /// Adds an asset made in code (generated clips, textures).
    void put(const std::string& kind, std::shared_ptr<Asset> a);

    /// Makes an unnamed asset from an inline definition in a scene file (JSON text of one object);
    /// on failure returns nullptr and says why in `error`.
    using Builder = std::function<std::shared_ptr<Asset>(const std::string& json, std::string& error)>;
    void registerBuilder(const std::string& kind, Builder builder);
    bool hasBuilder(const std::string& kind) const { return builders_.count(kind) != 0; }
    std::shared_ptr<Asset> build(const std::string& kind, const std::string& json, std::string& error);

private:
    std::string root_;
    std::map<std::string, Loader> loaders_;
    std::map<std::string, Builder> builders_;
    std::map<std::string, std::map<std::string, std::shared_ptr<Asset>>> cache_;
};

}  // namespace ls
