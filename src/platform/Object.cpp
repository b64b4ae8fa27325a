/*
 * Implements the scene tree: transforms stored relative to the parent, and objects that own
 * components and children. World-space setters convert into the parent's space and store local
 * values, and world-space getters climb the parent chain. World matrices are cached against a
 * version that includes the ancestors' changes, so moving a parent need not visit its children.
 * Changes to activity, tags, names, parents and components are passed on to the World.
 */
#include "platform/Object.h"

#include "platform/World.h"

#include <glm/gtc/matrix_transform.hpp>

namespace ls {

// --- Transform -----------------------------------------------------------------------------------

vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalPosition(vec3 p) { localPosition_ = p; changed(); }
// Normalised because the matrix conversion and the products of rotations expect a unit quaternion.
void Transform::setLocalRotation(quat q) { localRotation_ = glm::normalize(q); changed(); }
void Transform::setLocalScale(vec3 s) { localScale_ = s; changed(); }
void Transform::setLocalEulerAngles(vec3 e) { setLocalRotation(eulerToQuat(e)); }

glm::mat4 Transform::localToWorld() const { return worldMatrix(version()); }

// `version` is this transform's, worked out once: the parent's is the same less our own changes.
const glm::mat4& Transform::worldMatrix(std::uint64_t version) const {
    // The version is the sum of the change counts from here to the root, so a change in an
    // ancestor also makes the cache stale. With a parent at 5 and 3 changes here it is 8; once the
    // parent moves it is 9 and the matrix is rebuilt.
    if (cachedFor_ != version) {
        // Applied right to left: scale, then rotation, then translation.
        glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1), localScale_);
        Object* p = object_->parent_;
        cachedWorld_ = p ? p->transform_.worldMatrix(version - changes_) * local : local;
        cachedFor_ = version;
    }
    return cachedWorld_;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

vec3 Transform::position() const {
    Object* p = object_->parent_;
    // Only the parent's matrix is needed, as an object's own rotation and scale do not move its
    // origin.
    return p ? vec3(p->transform_.localToWorld() * vec4(localPosition_, 1)) : localPosition_;
}

quat Transform::rotation() const {
    Object* p = object_->parent_;
    return p ? glm::normalize(p->transform_.rotation() * localRotation_) : localRotation_;
}

vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }

vec3 Transform::lossyScale() const {
    Object* p = object_->parent_;
    // Multiplied axis by axis, so the skew that a rotated child gets from an unevenly scaled
    // parent is not represented.
    return p ? p->transform_.lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(vec3 p) {
    Object* parent = object_->parent_;
    setLocalPosition(parent ? vec3(parent->transform_.worldToLocal() * vec4(p, 1)) : p);
}

void Transform::setRotation(quat q) {
    Object* parent = object_->parent_;
    // World rotation is parent times local, so the parent's inverse goes on the left: under a
    // parent at yaw 90, a wanted yaw of 120 is stored as 30.
    setLocalRotation(parent ? glm::inverse(parent->transform_.rotation()) * q : q);
}

void Transform::setPositionAndRotation(vec3 p, quat q) {
    Object* parent = object_->parent_;
    const vec3 localPosition = parent ? vec3(parent->transform_.worldToLocal() * vec4(p, 1)) : p;
    const quat localRotation = glm::normalize(parent ? glm::inverse(parent->transform_.rotation()) * q : q);
    // An unchanged pose leaves the version alone, so cached matrices here and below stay valid.
    // Otherwise both parts are written under a single change.
    if (localPosition == localPosition_ && localRotation == localRotation_) return;
    localPosition_ = localPosition;
    localRotation_ = localRotation;
    changed();
}

void Transform::setEulerAngles(vec3 e) { setRotation(eulerToQuat(e)); }

void Transform::translate(vec3 delta, Space space) {
    // In Self space delta is turned by the rotation but not scaled, so its length is in world
    // units.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(vec3 e, Space space) {
    quat r = eulerToQuat(e);
    // Multiplying on the right turns about the object's own axes; multiplying the world rotation
    // on the left turns about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotate(vec3 axis, float angle, Space space) {
    quat r = angleAxis(angle, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::lookAt(vec3 target, vec3 worldUp) {
    vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(d) > 0) setRotation(lookRotation(d, worldUp));
}

vec3 Transform::transformPoint(vec3 local) const { return vec3(localToWorld() * vec4(local, 1)); }
vec3 Transform::inverseTransformPoint(vec3 world) const { return vec3(worldToLocal() * vec4(world, 1)); }

Transform* Transform::parent() const {
    Object* p = object_->parent_;
    return p ? &p->transform_ : nullptr;
}
size_t Transform::childCount() const { return object_->children_.size(); }
Transform* Transform::child(size_t index) const {
    Object* c = object_->child(index);
    return c ? &c->transform_ : nullptr;
}

// --- Object --------------------------------------------------------------------------------------

Object::Object(World& world, std::string name) : world_(&world), transform_(*this), name_(std::move(name)) {}
Object::~Object() = default;

void Object::setTag(std::string t) {
    if (t == tag_) return;
    // The world is told after the change and needs the old tag as well, so it is saved first.
    std::string old = std::move(tag_);
    tag_ = std::move(t);
    world_->retagged(*this, old);
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->refreshActivation(*this);
}

void Object::setName(std::string n) {
    name_ = std::move(n);
    world_->treeChanged(*this);
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    world_->refuseWhileWalking("moved", name_);
    // World values are read while parent_ is still the old parent, because the getters work
    // through it.
    vec3 pos = transform_.position();
    quat rot = transform_.rotation();
    vec3 scale = transform_.lossyScale();
    Object* old = parent_;
    // The version counts on from where it was under the old parent (the changes below add one).
    const std::uint64_t version = transform_.version();
    parent_ = parent;
    // Say the version was 12 and is 6 under the new parent: adding 6 restores 12, and the change
    // that follows makes it 13. Without this, the new sum could equal cachedFor_ and a matrix from
    // the old place would be reused.
    transform_.changes_ += version - transform_.version();
    world_->objectReparented(*this, old);
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        vec3 ps = parent ? parent->transform_.lossyScale() : vec3(1);
        // A world scale of 6 under a parent scale of 2 is stored as 3. Where the parent's scale is
        // 0, the world value is stored undivided.
        transform_.setLocalScale(vec3(ps.x ? scale.x / ps.x : scale.x, ps.y ? scale.y / ps.y : scale.y,
                                      ps.z ? scale.z / ps.z : scale.z));
    } else {
        transform_.changed();
    }
    // Activity in the hierarchy depends on the ancestors, so it is worked out again under the new
    // parent.
    world_->refreshActivation(*this);
}

Object* Object::findChild(const std::string& path) const {
    const Object* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Object* next = nullptr;
        // Takes the first live child of that name and does not come back for another: if two
        // children are called "a" and only the second has "b", "a/b" finds nothing.
        for (Object* c : at->children_)
            if (!c->destroyed_ && c->name_ == part) { next = c; break; }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Object*>(at == this ? nullptr : at);
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component& Object::addComponent(std::shared_ptr<Component> c) {
    // Set before the world is told, since the component reaches its object and world through this
    // pointer.
    c->object_ = this;
    components_.push_back(c);
    world_->componentAdded(*c);
    return *c;
}

// Returns the first match in the order added; a component of a derived type matches too.
Component* Object::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyed() && c->type().isA(type)) return c.get();
    return nullptr;
}

void Object::collectInChildren(const TypeInfo* t, bool includeInactive, std::vector<Component*>& out,
                               bool firstOnly) const {
    // Stops the whole branch, so nothing below a destroyed or skipped inactive object is
    // collected.
    if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return;
    for (auto& c : components_)
        if (!c->destroyed() && c->type().isA(*t)) {
            out.push_back(c.get());
            if (firstOnly) return;
        }
    for (Object* ch : children_) {
        ch->collectInChildren(t, includeInactive, out, firstOnly);
        // With firstOnly, out must be empty on entry, because anything already in it would end the
        // search after the first child.
        if (firstOnly && !out.empty()) return;
    }
}

}  // namespace ls
