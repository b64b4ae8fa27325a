/*
 * Owns one game world: its object tree, the services around it and the frame that drives them.
 * frame() runs a fixed sequence of input, clocks, physics steps, starts, updates, scheduled work,
 * tweens, late updates, drawing and clean-up, and later stages count on what earlier ones did.
 * Destruction has two stages: destroy() just sets flags and queues, and freeDestroyed() tells the
 * components and releases memory, normally at the end of the frame. Plain pointers in the phase,
 * start, batch and tag lists stay usable because freeDestroyed() removes them before the objects
 * go. Objects also carry slots, serials and version counters that keep removal, ordering and
 * change checks cheap.
 */
#include "platform/World.h"

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Config.h"
#include "platform/DataFiles.h"
#include "platform/SettingsStore.h"
#include "platform/host/HostBridge.h"

#include <algorithm>
#include <utility>
#include <cassert>
#include <stdexcept>

namespace ls {

namespace {
/// A host that answers nothing; the game installs a real one (desktop, scripted, Android).
class NullHost : public HostBridge {
public:
    void callStatic(const std::string&, const std::string&) override {}
    void callStatic(const std::string&, const std::string&, const std::string&) override {}
    int callActivityInt(const std::string&) override { return 0; }
};
// A run of a thousand physics steps in one frame would freeze the game; past this the backlog is dropped.
constexpr int kMaxFixedStepsPerFrame = 200;
}  // namespace

World::World(WorldOptions options) : options_(std::move(options)), tweens_(*this), random_(options_.seed) {
#ifdef LS_PACKAGED_DATADIR
    if (options_.assetsRoot.empty()) options_.assetsRoot = LS_PACKAGED_DATADIR;
#else
    if (options_.assetsRoot.empty()) options_.assetsRoot = buildFolderDataDir(runningExecutable());
#endif
    assets_ = std::make_unique<Assets>(options_.assetsRoot);
    config_ = std::make_unique<Config>();
    store_ = options_.settingsDb.empty() ? SettingsStore::inMemory() : SettingsStore::open(options_.settingsDb, log_);
    host_ = std::make_unique<NullHost>();
    // Made after the assets, config, store and host, because it is given the whole world and may
    // reach for them.
    services_ = makeEngineServices(*this);
    services_->open();
}

World::~World() {
    // Everything goes with the world: behaviours are told as in a scene unload.
    scheduler_.clear();
    tweens_.clear();
    // destroyScene() skips persistent roots, so the flag is dropped first to make it cover them as
    // well.
    for (auto& o : objects_) o->persistent_ = false;
    destroyScene();
    freeDestroyed();
    // Closed last: freeing live behaviours above still reports to the services through setLive().
    services_->close();
}

void World::setHost(std::unique_ptr<HostBridge> host) { host_ = host ? std::move(host) : std::make_unique<NullHost>(); }
void World::setStore(std::unique_ptr<SettingsStore> store) { store_ = std::move(store); }

std::unique_ptr<SettingsStore> World::swapStore(std::unique_ptr<SettingsStore> store) {
    // The previous store goes back to the caller, who then owns it. Passing null installs an
    // in-memory store, so the world is not left without one.
    return std::exchange(store_, store ? std::move(store) : SettingsStore::inMemory());
}

void World::restart(std::uint64_t seed) {
    // Everything goes as it does with the world itself.
    scheduler_.clear();
    tweens_.clear();
    for (auto& o : objects_) o->persistent_ = false;
    destroyScene();
    freeDestroyed();
    // Cleared after the objects are freed, so delayed destroys requested by onDestroy hooks are
    // dropped too. The clocks are reset later still, and those hooks therefore see the old run's
    // time.
    delayedDestroys_.clear();
    playerNotes_.clear();
    options_.seed = seed;
    random_ = Random(seed);
    time_ = Time{};
    fixedAccumulator_ = 0;
    quit_ = false;
    pausedByFocus_ = false;
    timeScaleBeforeFocusPause_ = 1;
    services_->restart();
}

void World::passNotesToPlayer() {
    store_->retry();
    for (auto& n : store_->takeNotices()) playerNotes_.push_back(std::move(n));
    // The list is emptied before the first note is sent, so each note goes out once and a note
    // added during the loop waits for the next call.
    for (auto& n : std::exchange(playerNotes_, {})) {
        log_.info("told the player: " + n);
        host_->callStatic(config_->get("hostActivityClass"), "androidToast", n);
    }
}

void World::deliverHostMessages() {
    host_->collectIncoming();
    for (auto& m : host_->takeMessages()) {
        // find() sees active objects only, so a message for an inactive object is dropped like one
        // for a missing object. The warning is keyed by object name, not by method.
        Object* target = find(m.object);
        if (!target) {
            log_.once(LogLevel::Warning, "host-target:" + m.object,
                      "host message " + m.method + " for missing object \"" + m.object + "\" dropped");
            continue;
        }
        sendMessage(*target, m.method, m.arg.empty() ? Value() : Value(m.arg));
    }
}

// --- objects -------------------------------------------------------------------------------------

void World::refuseWhileWalking(const char* change, const std::string& name) const {
    // A walk reads the live child lists, and adding to one could move its storage. walking_ is a
    // depth and not a flag, so nested walks keep the guard up until the outermost one ends.
    if (walking_ == 0) return;
    throw std::logic_error(std::string("the object tree changed while it was being walked: ") + change + " \"" + name +
                           "\" inside forEachObject; collect what to change first, then change it");
}

Object& World::createObject(const std::string& name, Object* parent) {
    refuseWhileWalking("created", name);
    auto o = std::make_shared<Object>(*this, name);
    Object& ref = *o;
    // The serial records creation order for good, while the slot is the current index in objects_
    // and changes when freeDestroyed() fills a gap.
    ref.serial_ = nextSerial_++;
    ref.slot_ = objects_.size();
    objects_.push_back(std::move(o));
    ref.parent_ = parent;
    if (parent)
        parent->children_.push_back(&ref);
    else
        roots_.push_back(&ref);
    treeChanged(ref);
    ref.activeInHierarchy_ = ref.activeSelf_ && (!parent || parent->activeInHierarchy_);
    return ref;
}

void World::treeChanged(Object& o) {
    ++treeVersion_;
    // Ancestors are bumped too, so comparing one object's subtreeVersion_ is enough to notice a
    // change anywhere below it.
    for (Object* at = &o; at; at = at->parent_) ++at->subtreeVersion_;
}

void World::componentAdded(Component& c) {
    treeChanged(*c.object_);
    if (c.isBehaviour()) {
        auto* b = static_cast<Behaviour*>(&c);
        // A behaviour enters the list of every phase at once and keeps its index in each.
        // runPhase() skips it until it is live and started, and drops it later from phases it does
        // not use.
        for (size_t phase = 0; phase < phases_.size(); ++phase) {
            b->phaseSlots_[phase] = int(phases_[phase].calls.size());
            phases_[phase].calls.push_back(b);
        }
    }
    if (batchDepth_ > 0)
        batchAwake_.push_back(&c);
    else
        activateComponent(c);
}

void World::beginBatch() { ++batchDepth_; }

void World::endBatch() {
    // Only the outermost endBatch() wakes the collected components, so by then everything built
    // inside nested batches exists and awake() can find its neighbours.
    if (--batchDepth_ > 0) return;
    // Taken out first, since awake() may add components or open a batch of its own, which writes
    // to batchAwake_.
    auto pending = std::move(batchAwake_);
    batchAwake_.clear();
    for (Component* c : pending)
        if (!c->destroyed_) activateComponent(*c);
}

void World::activateComponent(Component& c) {
    if (batchDepth_ > 0 || c.destroyed_) return;
    Object& o = *c.object_;
    if (!o.activeInHierarchy_) return;
    if (!c.awoken_) {
        // Set before the call so that awake() cannot run twice if it leads back here. It does not
        // depend on enabled_: a disabled component on an active object is still awoken.
        c.awoken_ = true;
        c.awake();
    }
    // Everything is checked again because awake() may have disabled or destroyed the component,
    // deactivated its object, or already made it live.
    if (c.enabled_ && !c.live_ && o.activeInHierarchy_ && !c.destroyed_) {
        setLive(c, true);
        c.onEnable();
        if (auto* b = c.isBehaviour() ? static_cast<Behaviour*>(&c) : nullptr; b && !b->started_) toStart_.push_back(b);
    }
}

void World::deactivateComponent(Component& c) {
    if (!c.live_) return;
    // Marked as not live before onDisable(), so a hook that leads back here finds nothing left to
    // do.
    setLive(c, false);
    c.onDisable();
}

void World::setLive(Component& c, bool live) {
    c.live_ = live;
    if (!c.isBehaviour()) return;
    Object& o = *c.object_;
    o.liveBehaviours_ += live ? 1 : -1;
    // The services hear about the first live behaviour on an object and the departure of the last
    // one, not about those in between. A count that goes 0, 1, 2, 1, 0 gives one call of each
    // kind.
    if (live && o.liveBehaviours_ == 1 && services_) services_->listenersJoined(o);
    if (!live && o.liveBehaviours_ == 0 && services_) services_->listenersLeft(o);
}

void World::componentEnabledChanged(Component& c) {
    if (c.enabled_)
        activateComponent(c);
    else
        deactivateComponent(c);
}

void World::refreshActivation(Object& o) {
    bool active = o.activeSelf_ && !o.destroyed_ && (!o.parent_ || o.parent_->activeInHierarchy_);
    bool was = o.activeInHierarchy_;
    // Stored before the hooks and the children are handled, since activateComponent() and each
    // child's own refresh read this value.
    o.activeInHierarchy_ = active;
    if (active != was) {
        // Copy: hooks may add components to this object.
        auto comps = o.components_;
        for (auto& c : comps) {
            if (active)
                activateComponent(*c);
            else
                deactivateComponent(*c);
        }
    }
    auto children = o.children_;
    for (Object* ch : children) refreshActivation(*ch);
}

// Expects o.parent_ to hold the new parent already, with the old one passed in, null standing for
// the root list. The object goes to the end of its new siblings. Raising reparentings_ makes the
// tag lists sort themselves again at their next use.
void World::objectReparented(Object& o, Object* oldParent) {
    ++reparentings_;
    if (oldParent) treeChanged(*oldParent);
    treeChanged(o);
    auto& from = oldParent ? oldParent->children_ : roots_;
    from.erase(std::remove(from.begin(), from.end(), &o), from.end());
    (o.parent_ ? o.parent_->children_ : roots_).push_back(&o);
}

void World::markDestroyed(Object& o) {
    if (o.destroyed_) return;
    o.destroyed_ = true;
    destroyedObjects_.push_back(&o);
    for (auto& c : o.components_) c->destroyed_ = true;
    // The whole subtree is marked right away, so searches and phases skip it from here on although
    // its memory stays until freeDestroyed(). A persistent object below a destroyed one goes with
    // it.
    for (Object* ch : o.children_) markDestroyed(*ch);
    anyDestroyed_ = true;
}

void World::destroy(Object& o, float delay) {
    if (delay > 0) {
        // Counted in scaled time: a delay of 2 asked for at time 10 falls due at the end of the
        // first frame whose time reaches 12, and does not run down during a pause. The weak handle
        // lets the object go earlier by other means.
        delayedDestroys_.push_back({o.weak_from_this(), time_.time + delay});
        return;
    }
    markDestroyed(o);
}

void World::destroy(Component& c) {
    if (c.destroyed_) return;
    // Just a flag and a queue entry: onDisable() and onDestroy() wait for freeDestroyed().
    c.destroyed_ = true;
    // A destroyed object's components are all looked at when it goes.
    if (!c.object_->destroyed_) componentsDestroyedOn_.push_back(c.object_);
    anyDestroyed_ = true;
}

void World::destroyScene() {
    for (Object* r : roots_)
        if (!r->persistent_) markDestroyed(*r);
}

void World::freeDestroyed() {
    if (!anyDestroyed_) return;
    // Reset before any hook runs, so a destroy() made by a hook raises it again and is picked up
    // by the next call.
    anyDestroyed_ = false;
    ++treeVersion_;
    // Snapshot first: hooks below may destroy or create more, which waits for the next frame. The
    // objects concerned are handled in the order they were created in.
    std::vector<Object*> concerned = std::move(destroyedObjects_);
    destroyedObjects_.clear();
    concerned.insert(concerned.end(), componentsDestroyedOn_.begin(), componentsDestroyedOn_.end());
    componentsDestroyedOn_.clear();
    std::sort(concerned.begin(), concerned.end(), [](const Object* a, const Object* b) { return a->serial_ < b->serial_; });
    // An object can be queued twice, for instance when it loses two components or loses one and is
    // then destroyed itself. Sorting put equal entries side by side, and removing them keeps hooks
    // from running twice.
    concerned.erase(std::unique(concerned.begin(), concerned.end()), concerned.end());
    std::vector<Object*> gone;
    std::vector<Component*> told;
    for (Object* o : concerned) {
        if (o->destroyed_) gone.push_back(o);
        for (auto& c : o->components_)
            if (c->destroyed_) told.push_back(c.get());
    }
    // Tell first, free after: a behaviour's onDestroy may still look at its neighbours.
    for (Component* c : told) {
        if (c->live_) {
            setLive(*c, false);
            c->onDisable();
        }
        // A component that was never awoken is freed without hearing of its end, so awake() and
        // onDestroy() stay paired.
        if (c->awoken_) c->onDestroy();
        c->awoken_ = false;
        c->freed_ = true;
        // Cancelled after the hooks, so calls or routines that onDisable() or onDestroy() started
        // for this component go as well.
        scheduler_.cancel(*c);
        scheduler_.stopRoutines(*c);
    }
    // The world's own lists first: they hold plain pointers that are only safe to read while the
    // objects still own their components.
    for (Component* c : told)
        if (c->isBehaviour())
            for (size_t phase = 0; phase < phases_.size(); ++phase) leavePhase(*static_cast<Behaviour*>(c), phase);
    std::erase_if(toStart_, [](Behaviour* b) { return b->freed_; });
    std::erase_if(batchAwake_, [](Component* c) { return c->freed_; });
    for (Object* o : concerned)
        if (!o->destroyed_) {
            std::erase_if(o->components_, [](auto& c) { return c->freed_; });
            treeChanged(*o);
        }
    bool rootGone = false;
    for (Object* o : gone) {
        o->freed_ = true;
        if (o->tag_ != "Untagged")
            if (auto it = tagged_.find(o->tag_); it != tagged_.end()) std::erase(it->second.objects, o);
        if (!o->parent_) {
            rootGone = true;
        } else if (!o->parent_->destroyed_) {
            // Just a parent that stays has its list trimmed, and its version raised.
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            treeChanged(*o->parent_);
        }
    }
    if (rootGone) std::erase_if(roots_, [](Object* r) { return r->freed_; });
    // Freed last, oldest first; weak handles to these objects now read as empty.
    for (Object* o : gone) {
        // The last object fills the gap, so removal needs no shifting: with five objects and slot
        // 1 leaving, the one in slot 4 moves to 1 and its slot_ is updated. `owned` is released at
        // the end of the pass, when objects_ is consistent again.
        const size_t at = o->slot_;
        std::shared_ptr<Object> owned = std::move(objects_[at]);
        if (at + 1 != objects_.size()) {
            objects_[at] = std::move(objects_.back());
            objects_[at]->slot_ = at;
        }
        objects_.pop_back();
    }
}

void World::leavePhase(Behaviour& b, size_t phase) {
    int& slot = b.phaseSlots_[phase];
    if (slot < 0) return;
    // Leaves a hole instead of erasing, since runPhase() may be walking this list by index and the
    // stored slots of later behaviours would no longer match. endOfFrame() closes the holes. A
    // slot of -1 means the behaviour is already out.
    phases_[phase].calls[size_t(slot)] = nullptr;
    ++phases_[phase].holes;
    slot = -1;
}

namespace {
// Depth first, parents before children, in child order; stops as soon as `f` returns true.
// A plain template rather than std::function: finds walk the whole scene every frame.
template <class F>
bool visitTree(Object& o, F& f) {
    // Stops at a destroyed object without entering its children, which were marked along with it.
    if (o.destroyed()) return false;
    if (f(o)) return true;
    const auto& children = o.children();
    for (size_t k = 0; k < children.size(); ++k)
        if (visitTree(*children[k], f)) return true;
    return false;
}

template <class F>
void visitWorld(const std::vector<Object*>& roots, F&& f) {
    for (size_t k = 0; k < roots.size(); ++k)
        if (visitTree(*roots[k], f)) return;
}
}  // namespace

Object* World::find(const std::string& name) const {
    Object* found = nullptr;
    visitWorld(roots_, [&](Object& o) {
        // An inactive object is passed over, but the walk still goes on below it. Of several
        // matches the first in hierarchy order is returned.
        if (o.activeInHierarchy_ && o.name_ == name) found = &o;
        return found != nullptr;
    });
    return found;
}

void World::retagged(Object& o, const std::string& oldTag) {
    treeChanged(o);
    if (oldTag != "Untagged")
        if (auto it = tagged_.find(oldTag); it != tagged_.end()) std::erase(it->second.objects, &o);
    if (o.tag_ != "Untagged") {
        Tagged& t = tagged_[o.tag_];
        t.objects.push_back(&o);
        // The object was put at the end, which need not be its place in the tree, so a list of two
        // or more is sorted on next use. The erase above keeps the order of those that remain.
        t.inOrder = t.objects.size() < 2;
    }
}

namespace {
// Appends where an object stands in hierarchy order: its index among the roots, then among each
// parent's children on the way down.
void appendPlace(const Object& o, const std::vector<Object*>& roots, std::vector<std::uint32_t>& out) {
    // `out` holds the places of many objects one after another, so only the part added here is
    // reversed. The second child of the third root is collected as 1, 2 and stored as 2, 1.
    const size_t start = out.size();
    for (const Object* at = &o; at; at = at->parent()) {
        const auto& siblings = at->parent() ? at->parent()->children() : roots;
        out.push_back(std::uint32_t(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
    }
    std::reverse(out.begin() + std::ptrdiff_t(start), out.end());
}
}  // namespace

std::vector<Object*> World::taggedInOrder(const std::string& tag, bool firstOnly) const {
    std::vector<Object*> out;
    if (tag == "Untagged") {
        // Nearly everything: walk the tree.
        visitWorld(roots_, [&](Object& o) {
            if (o.activeInHierarchy_ && o.tag_ == tag) out.push_back(&o);
            return firstOnly && !out.empty();
        });
        return out;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return out;
    Tagged& t = it->second;
    // Sorting waits until somebody asks, and is repeated only after a retag or a reparenting.
    // Removing siblings shifts their indices but not their relative order.
    if (!t.inOrder || t.orderedAt != reparentings_) {
        // The same order a walk of the tree gives: places compared as words are.
        struct Placed {
            Object* object;
            size_t begin, end;
        };
        std::vector<std::uint32_t> places;
        std::vector<Placed> placed;
        placed.reserve(t.objects.size());
        for (Object* o : t.objects) {
            const size_t begin = places.size();
            appendPlace(*o, roots_, places);
            placed.push_back({o, begin, places.size()});
        }
        // Each object's place is a range in the shared vector. A place that is the beginning of
        // another sorts first, so a parent comes before its children, as in a walk.
        std::sort(placed.begin(), placed.end(), [&places](const Placed& a, const Placed& b) {
            return std::lexicographical_compare(places.begin() + std::ptrdiff_t(a.begin), places.begin() + std::ptrdiff_t(a.end),
                                                places.begin() + std::ptrdiff_t(b.begin), places.begin() + std::ptrdiff_t(b.end));
        });
        for (size_t k = 0; k < placed.size(); ++k) t.objects[k] = placed[k].object;
        t.inOrder = true;
        t.orderedAt = reparentings_;
    }
    for (Object* o : t.objects)
        if (o->activeInHierarchy_ && !o->destroyed_) {
            out.push_back(o);
            if (firstOnly) break;
        }
    return out;
}

Object* World::findWithTag(const std::string& tag) const {
    std::vector<Object*> found = taggedInOrder(tag, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Object*> World::findObjectsWithTag(const std::string& tag) const { return taggedInOrder(tag, false); }

Object* World::findPath(const std::string& path) const {
    // "//name" searches the whole tree and, unlike find(), accepts inactive objects.
    if (path.rfind("//", 0) == 0) {
        std::string name = path.substr(2);
        Object* found = nullptr;
        visitWorld(roots_, [&](Object& o) {
            if (o.name_ == name) found = &o;
            return found != nullptr;
        });
        return found;
    }
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    // For "A/B/C" each root called A is asked for "B/C" in turn, so a first A without that child
    // does not end the search.
    for (Object* r : roots_) {
        if (r->destroyed_ || r->name_ != rootName) continue;
        if (slash == std::string::npos) return r;
        if (Object* c = r->findChild(path.substr(slash + 1))) return c;
    }
    return nullptr;
}

namespace {
// Marks a walk of the tree under way for as long as it lives.
struct Walk {
    int& depth;
    explicit Walk(int& d) : depth(d) { ++depth; }
    ~Walk() { --depth; }
};
}  // namespace

void World::visitObjects(const std::function<bool(Object&)>& fn) const {
    Walk walk(walking_);
    visitWorld(roots_, [&](Object& o) { return fn(o); });
}

void World::forEachObject(const std::function<void(Object&)>& fn) const {
    Walk walk(walking_);
    visitWorld(roots_, [&](Object& o) {
        fn(o);
        return false;
    });
}

void World::sendMessage(Object& o, const std::string& name, const Value& arg) {
    // A copy, because a receiver may add components to the object. The flag is read just before
    // each call, so one destroyed by an earlier receiver is skipped. Components that are not live
    // still get the message.
    auto comps = o.components_;
    for (auto& c : comps)
        if (!c->destroyed_) callByName(*c, name, arg);
}

void World::forEachBehaviour(Object& o, const std::function<void(Behaviour&)>& fn) {
    auto comps = o.components_;
    for (auto& c : comps)
        if (c->live_ && !c->destroyed_)
            if (c->isBehaviour()) fn(static_cast<Behaviour&>(*c));
}

Object* World::instantiate(const Template& t, vec3 position, quat rotation) {
    return services_->instantiate(t, position, rotation, false);
}

void World::setApplicationFocus(bool focused) {
    FocusChange change{focused, false};
    // Listeners go first and can set `handled` to keep the world from pausing on a loss of focus.
    focusChanged.raise(change);
    if (!focused) {
        // A time scale that is already 0 is somebody else's pause. Taking it over would record 0
        // as the scale to return to.
        if (change.handled || pausedByFocus_ || time_.timeScale == 0) return;
        timeScaleBeforeFocusPause_ = time_.timeScale;
        time_.timeScale = 0;
        services_->setSoundPaused(true);
        pausedByFocus_ = true;
        return;
    }
    if (!pausedByFocus_) return;
    pausedByFocus_ = false;
    // Something else may have paused or resumed meanwhile; only undo a pause that is still ours.
    if (time_.timeScale == 0) {
        time_.timeScale = timeScaleBeforeFocusPause_;
        services_->setSoundPaused(false);
    }
}

Object* World::instantiate(const Template& t) { return services_->instantiate(t, vec3(0), quat(1, 0, 0, 0), true); }

// --- the frame -----------------------------------------------------------------------------------

void World::addHook(FramePhase phase, std::function<void(float)> fn) { hooks_.emplace_back(phase, std::move(fn)); }

void World::runHooks(FramePhase p, float dt) {
    for (auto& [phase, fn] : hooks_)
        if (phase == p) fn(dt);
}

template <class Call>
void World::runPhase(size_t phase, Call call) {
    // Behaviours added meanwhile wait for the next time round, as do holes' closing.
    std::vector<Behaviour*>& calls = phases_[phase].calls;
    // The count is fixed up front and entries are read by index, so a behaviour added during a
    // call may make the list grow without upsetting the loop.
    const size_t n = calls.size();
    for (size_t k = 0; k < n; ++k) {
        Behaviour* b = calls[k];
        if (!b || !b->live_ || !b->started_ || b->destroyed_) continue;
        call(*b);
        // Checked after the call. Phase 2 tests the bit with value 4, and a behaviour that has it
        // set is not visited in this phase again.
        if (b->unusedPhases_ & (1u << phase)) leavePhase(*b, phase);
    }
}

void World::runFixedStep() {
    // Read once, so a fixedUpdate() that changes the step length affects the next step and not the
    // physics or the clock of this one.
    float step = time_.fixedDeltaTime;
    time_.inFixedStep = true;
    runPhase(Behaviour::kFixedPhase, [](Behaviour& b) { b.fixedUpdate(); });
    services_->fixedStep(step);
    runHooks(FramePhase::AfterPhysicsStep, step);
    time_.fixedTime += step;
    time_.inFixedStep = false;
}

void World::runStarts() {
    // A behaviour that becomes live during a start() lands in the fresh list and starts next
    // frame.
    auto pending = std::move(toStart_);
    toStart_.clear();
    for (Behaviour* b : pending) {
        // One that was disabled meanwhile is dropped from the queue here; activateComponent()
        // queues it again when it comes back. The started_ test covers behaviours queued more than
        // once.
        if (b->destroyed_ || b->started_ || !b->live_) continue;
        b->started_ = true;
        b->start();
    }
}

void World::frame(float realDt) {
    inFrame_ = true;
    log_.setFrame(time_.frameCount);
    // 1. input
    services_->beginFrame(realDt);
    deliverHostMessages();
    passNotesToPlayer();
    runHooks(FramePhase::AfterInput, realDt);

    // 2. clocks
    time_.unscaledDeltaTime = realDt;
    // The clamp comes before the scale: a stall of 2 seconds at half speed moves the world by 1/3
    // × 0.5, about 0.17 seconds, while realtime still advances by the full 2.
    float clamped = std::min(realDt, time_.maximumDeltaTime);
    time_.deltaTime = clamped * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtime += realDt;

    // 3. fixed steps; the step length is read anew before each one (pause and slow motion change it)
    fixedAccumulator_ += time_.deltaTime;
    // The remainder carries over: with 0.05 seconds collected and steps of 0.02, two steps run and
    // 0.01 waits for the next frame. A step length of zero or less runs none, where the loop could
    // otherwise not make progress.
    int steps = 0;
    while (time_.fixedDeltaTime > 0 && fixedAccumulator_ >= time_.fixedDeltaTime) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        runFixedStep();
        // At the default step, clamp and time scale a frame needs at most about 17 steps, so this
        // takes effect with much shorter steps or a much higher time scale.
        if (++steps >= kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;
            break;
        }
    }

    // 4. start, 5. update
    runStarts();
    // Starts have run by now, so a behaviour's start() precedes its first update(). Its first
    // fixedUpdate() comes in a later frame, as this frame's physics steps are already over.
    runHooks(FramePhase::BeforeUpdate, time_.deltaTime);
    runPhase(Behaviour::kUpdatePhase, [](Behaviour& b) { b.update(); });

    // 6. scheduled calls, then routines
    scheduler_.runDue(time_.time, log_);
    scheduler_.resumeRoutines(time_.time, time_.realtime, time_.frameCount);

    // 7. tweens
    tweens_.advance(time_.deltaTime);

    // 8. lateUpdate
    runPhase(Behaviour::kLatePhase, [](Behaviour& b) { b.lateUpdate(); });

    // 9. visibility
    services_->updateVisibility();
    runHooks(FramePhase::Visibility, time_.deltaTime);

    // 10. audio timing and drawing
    services_->updateAudio(realDt);
    runHooks(FramePhase::Audio, realDt);
    services_->draw();
    runHooks(FramePhase::Draw, realDt);

    // 11. end of frame
    endOfFrame();
    ++time_.frameCount;
    inFrame_ = false;
}

void World::endOfFrame() {
    if (!delayedDestroys_.empty()) {
        // Entries are moved out and those not yet due are put back. Handles whose object is
        // already gone are simply not kept.
        auto due = std::move(delayedDestroys_);
        delayedDestroys_.clear();
        for (auto& [w, at] : due) {
            auto o = w.lock();
            if (!o) continue;
            if (at <= time_.time)
                markDestroyed(*o);
            else
                delayedDestroys_.push_back({w, at});
        }
    }
    // Runs after the delayed destroys are marked, so objects that fall due now are freed in this
    // same frame.
    freeDestroyed();
    for (size_t phase = 0; phase < phases_.size(); ++phase) {
        PhaseList& p = phases_[phase];
        // Closed only when more than half the list is holes: of 10 entries, 5 holes are left alone
        // and 6 trigger it. This keeps the cost of compacting small against the calls made.
        if (p.holes * 2 <= p.calls.size()) continue;
        size_t n = 0;
        for (Behaviour* b : p.calls)
            if (b) {
                // The order of calls is kept, and each slot is rewritten so that leavePhase()
                // still finds its entry. Writing in place works because n does not get ahead of
                // the entry being read.
                b->phaseSlots_[phase] = int(n);
                p.calls[n++] = b;
            }
        p.calls.resize(n);
        p.holes = 0;
    }
    runHooks(FramePhase::EndOfFrame, 0);
    services_->endOfFrame();
}

}  // namespace ls
