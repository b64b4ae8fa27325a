// Scene objects and their transforms. An object has a name, a tag, a layer, an active flag, a
// parent with ordered children, and components. The world owns every object.
#pragma once

#include "platform/Math.h"
#include "platform/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace ls {

class World;
class Component;
struct TypeInfo;

enum class Space { Self, World };

/// Position, rotation and scale of one object, local to its parent; world values are derived.
class Transform {
public:
    explicit Transform(Object& owner) : object_(&owner) {}

    Object& object() const { return *object_; }

    vec3 localPosition() const { return localPosition_; }
    quat localRotation() const { return localRotation_; }
    vec3 localScale() const { return localScale_; }
    vec3 localEulerAngles() const;
    void setLocalPosition(vec3 p);
    void setLocalRotation(quat q);
    void setLocalScale(vec3 s);
    void setLocalEulerAngles(vec3 e);

    vec3 position() const;
    quat rotation() const;
    vec3 eulerAngles() const;  // world, degrees, each 0..360
    vec3 lossyScale() const;
    void setPosition(vec3 p);
    void setRotation(quat q);
    /// Both at once: the same values as setPosition then setRotation, told as one change (and
    /// none when the pose is already this one).
    void setPositionAndRotation(vec3 p, quat q);
    void setEulerAngles(vec3 e);

    vec3 forward() const { return rotation() * kForward; }
    vec3 right() const { return rotation() * kRight; }
    vec3 up() const { return rotation() * kUp; }

    /// Moves by `delta` along the object's own axes (Space::Self) or the world's.
    void translate(vec3 delta, Space space = Space::Self);
    /// Rotates by Euler degrees about the object's own axes (Space::Self) or the world's.
    void rotate(vec3 eulerDegrees, Space space = Space::Self);
    void rotate(vec3 axis, float angleDegrees, Space space = Space::Self);
    /// Points +z at `target` with the world's up.
    void lookAt(vec3 target, vec3 worldUp = kUp);

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    vec3 transformPoint(vec3 local) const;
    vec3 inverseTransformPoint(vec3 world) const;
    vec3 transformDirection(vec3 local) const { return rotation() * local; }

    Transform* parent() const;
    size_t childCount() const;
    Transform* child(size_t index) const;

    /// Counts changes to this transform's world values, so caches (physics, drawing) know when to
    /// re-read it: it goes up by one whenever this transform, any of its parents, or its place in
    /// the tree changes. Worked out from the parents when read (a few steps up the tree), so that
    /// moving an object costs the same however many objects hang under it.
    std::uint64_t version() const;

private:
    friend class Object;
    void changed() { ++changes_; }
    const glm::mat4& worldMatrix(std::uint64_t version) const;
    Object* object_;
    vec3 localPosition_{0};
    quat localRotation_{1, 0, 0, 0};
    vec3 localScale_{1};
    // This transform's own changes; its version adds its parents' (unsigned, so a re-parenting
    // can set this back to keep the sum counting up by one).
    std::uint64_t changes_ = 0;
    mutable std::uint64_t cachedFor_ = ~0ull;
    mutable glm::mat4 cachedWorld_{1};
};

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs awake (the first time) and onEnable of the components under it; deactivating
    /// runs onDisable. Takes effect at once.
    void setActive(bool active);

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    Object* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    /// Re-parents; keeps the world position, rotation and scale unless `keepWorld` is false.
    void setParent(Object* parent, bool keepWorld = true);
    /// The descendant at a "/"-separated path of child names, or nullptr.
    Object* findChild(const std::string& path) const;
    /// The root of this object's hierarchy.
    Object& root();
    /// "Root/Child/Grandchild".
    std::string path() const;

    /// Survives scene loads (only meaningful on root objects).
    void setPersistent(bool p) { persistent_ = p; }
    bool persistent() const { return persistent_; }
    /// Marked for destruction at the end of this frame (finds skip it from now on).
    bool destroyed() const { return destroyed_; }
    /// Changes whenever the shape or contents of the tree under this object change (as
    /// World::treeVersion does for the whole tree): what was found by walking this object's
    /// subtree stays good while this stays the same.
    std::uint64_t subtreeVersion() const { return subtreeVersion_; }
    /// Whether a behaviour on this object is live (enabled, awake and not yet disabled): only
    /// then can the object hear per-object notifications such as becoming visible.
    bool hasLiveBehaviours() const { return liveBehaviours_ > 0; }

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    Component& addComponent(std::shared_ptr<Component> c);
    /// The first component of class T (or a subclass), or nullptr.
    template <class T>
    T* getComponent() const;
    Component* getComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> getComponents() const;
    /// Also searches active descendants, depth first, this object first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    void collectInChildren(const TypeInfo* t, bool includeInactive, std::vector<Component*>& out, bool firstOnly) const;

    World* world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set by the world when the object joins a live hierarchy
    bool persistent_ = false;
    bool destroyed_ = false;
    bool freed_ = false;
    int liveBehaviours_ = 0;
    std::uint64_t serial_ = 0;  // creation order in the world
    size_t slot_ = 0;           // in the world's list of objects
    std::uint64_t subtreeVersion_ = 0;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

inline std::uint64_t Transform::version() const {
    std::uint64_t v = changes_;
    for (const Object* p = object_->parent_; p; p = p->parent_) v += p->transform_.changes_;
    return v;
}

}  // namespace ls

#include "platform/Component.h"

namespace ls {

template <class T, class... Args>
T& Object::addComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    addComponent(std::static_pointer_cast<Component>(std::move(c)));
    return ref;
}

template <class T>
T* Object::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyed() && c->type().isA(T::staticType())) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed() && c->type().isA(T::staticType())) out.push_back(static_cast<T*>(c.get()));
    return out;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    std::vector<Component*> out;
    collectInChildren(&T::staticType(), includeInactive, out, true);
    return out.empty() ? nullptr : static_cast<T*>(out.front());
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    collectInChildren(&T::staticType(), includeInactive, found, false);
    std::vector<T*> out;
    for (auto* c : found) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T>
bool isAlive(const Ref<T>& r) {
    auto* p = r.get();
    return p && !p->destroyed();
}

}  // namespace ls
