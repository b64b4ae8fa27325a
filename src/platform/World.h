// The world: owns every scene object of a running game, the clocks, the scheduler, the tweens, the
// random source, the log and the services (physics, scenes, drawing, input, audio, settings store,
// host bridge). Components reach it through object().world(); tests make a fresh headless World.
//
// One frame, in order (tests depend on this order):
//   1. input is sampled (went-down / went-up flags are per frame), host messages are delivered;
//   2. dt = min(real frame time, maximumDeltaTime) × timeScale;
//   3. fixed steps while the accumulator holds fixedDeltaTime (read before each step):
//      fixedUpdate of all live behaviours → physics step → trigger and collision notifications →
//      particle collisions;
//   4. start for behaviours that have not started; the interface handles the pointer;
//   5. update of all live behaviours;
//   6. due scheduled calls, then resumed routines;
//   7. tweens advance;
//   8. lateUpdate;
//   9. visibility: renderers whose object has a live behaviour against every enabled camera
//      (headless too); the others answer isVisible() when asked;
//  10. audio timing, then drawing (skipped headless unless a screenshot is asked for);
//  11. end of frame: delayed destroys that fell due, deferred destroys, then a pending scene load.
#pragma once

#include "platform/Event.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/Value.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ls {

class PhysicsWorld;
class SceneManager;
class Graphics;
class Input;
class Audio;
class HostBridge;
class SettingsStore;
class Assets;
class Config;
class Behaviour;

enum class GraphicsMode { Headless, Offscreen, Window };

struct WorldOptions {
    GraphicsMode graphics = GraphicsMode::Headless;
    int width = 1280, height = 720;
    std::string title;             // the window's title: the game's name
    std::string windowIcon;        // the window's icon, a PNG file's bytes; empty: none
    std::string settingsDb;        // empty: an in-memory store
    std::string assetsRoot;        // empty: the data folder of the build folder the program runs from
    std::uint64_t seed = 1;
    bool sound = false;            // true: real audio output; false: the silent mixer
};

/// A change of the application's focus (the window's, or the app going to the background).
/// A handler that takes care of a lost focus itself (a game's own pause screen) sets `handled`.
struct FocusChange {
    bool focused = true;
    bool handled = false;
};

/// Moments of the frame at which services hook in (see the frame order above).
enum class FramePhase { AfterInput, AfterPhysicsStep, BeforeUpdate, Visibility, Audio, Draw, EndOfFrame };

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const WorldOptions& options() const { return options_; }

    // --- objects -------------------------------------------------------------------------------
    /// A new active object (at the root, or under `parent`). Its components' awake/onEnable run when
    /// they are added, unless a batch is open (scene loading), in which case they run at its end.
    Object& createObject(const std::string& name, Object* parent = nullptr);
    /// Marks the object and its descendants destroyed; they are freed at the end of the frame.
    void destroy(Object& o, float delay = 0);
    void destroy(Component& c);
    /// Destroys every object that does not survive scene loads (scene unloading).
    void destroyScene();
    /// Frees everything marked destroyed now (onDisable/onDestroy first), as the end of a frame does;
    /// scene loading uses it so the old scene is gone before the new one is built.
    void freeDestroyedNow() { freeDestroyed(); }

    /// The first active object with this name / tag, in hierarchy order. Tags are indexed: a
    /// find by tag looks only at the objects that carry it.
    Object* find(const std::string& name) const;
    Object* findWithTag(const std::string& tag) const;
    std::vector<Object*> findObjectsWithTag(const std::string& tag) const;
    /// Objects by path "Root/Child" (including inactive ones); "//name" finds a name anywhere.
    Object* findPath(const std::string& path) const;
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    const std::vector<Object*>& roots() const { return roots_; }
    /// Calls `fn` for every live object in hierarchy order (including inactive ones). `fn` may
    /// destroy objects (that waits for the end of the frame) but not create or move one: that
    /// throws std::logic_error naming the object, as the walk could not go on safely.
    void forEachObject(const std::function<void(Object&)>& fn) const;
    /// The same, until `fn` returns true.
    void visitObjects(const std::function<bool(Object&)>& fn) const;
    size_t objectCount() const { return objects_.size(); }
    /// Changes whenever the tree's shape or contents change: an object created, renamed, retagged,
    /// moved under another parent or freed, a component added or freed. Activation, poses and
    /// other fields leave it alone. What was found by walking the tree stays good while this stays the same.
    std::uint64_t treeVersion() const { return treeVersion_; }
    /// Notes such a change at `o` (so also in the subtrees of `o` and of each of its parents).
    void treeChanged(Object& o);

    /// Calls operation `name` on every component of `o` that has it; none is fine.
    void sendMessage(Object& o, const std::string& name, const Value& arg = {});
    /// Calls `fn` on every live behaviour of `o` (physics and visibility notifications).
    void forEachBehaviour(Object& o, const std::function<void(Behaviour&)>& fn);

    /// Scene loading opens a batch so awake/onEnable run only once the whole scene is built.
    void beginBatch();
    void endBatch();

    // --- the frame -----------------------------------------------------------------------------
    /// Runs one frame with `realDt` seconds of real time elapsed.
    void frame(float realDt);
    void addHook(FramePhase phase, std::function<void(float dt)> fn);
    /// True from the start of frame() to its end (scene loads asked for then wait for the end).
    bool inFrame() const { return inFrame_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenSystem& tweens() { return tweens_; }
    Random& random() { return random_; }
    Log& log() { return log_; }

    // --- services ------------------------------------------------------------------------------
    PhysicsWorld& physics() { return services_->physics(); }
    SceneManager& scenes() { return services_->scenes(); }
    Graphics& graphics() { return services_->graphics(); }
    Input& input() { return services_->input(); }
    Audio& audio() { return services_->audio(); }
    HostBridge& host() { return *host_; }
    SettingsStore& store() { return *store_; }
    Assets& assets() { return *assets_; }
    Config& config() { return *config_; }
    void setHost(std::unique_ptr<HostBridge> host);
    void setStore(std::unique_ptr<SettingsStore> store);
    /// Puts `store` in place and hands back the one it replaces.
    std::unique_ptr<SettingsStore> swapStore(std::unique_ptr<SettingsStore> store);

    /// Starts the world over as a new one seeded with `seed` would be: every object (also those
    /// that survive scene loads) goes, and the clocks, the random source, the scheduler, the tweens,
    /// the physics, the scene manager and the input state begin afresh. The window, the assets, the
    /// settings, the store, the host and the frame hooks stay. Call it between frames.
    void restart(std::uint64_t seed);

    /// Copies a template at a world position and rotation (scene objects, prefabs).
    Object* instantiate(const Template& t, vec3 position, quat rotation);
    Object* instantiate(const Template& t);

    /// A short sentence for the player, shown once as a toast through the host at the next frame
    /// (and written to the log).
    void tellPlayer(std::string text) { playerNotes_.push_back(std::move(text)); }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    /// Takes a quit request back (a replay answers the recorded run's own quit without quitting).
    void withdrawQuit() { quit_ = false; }

    /// The application lost or regained its focus: raises `focusChanged`. A lost focus that no
    /// handler takes care of pauses the world (time scale 0, sound held) unless time already stands
    /// still; regaining the focus undoes that pause only, and only while nothing else resumed.
    void setApplicationFocus(bool focused);
    Event<FocusChange&> focusChanged;

    // Internal: called by Object and Component.
    void componentAdded(Component& c);
    void refreshActivation(Object& o);
    void componentEnabledChanged(Component& c);
    void objectReparented(Object& o, Object* oldParent);
    /// Throws std::logic_error when a walk of the tree is under way (see forEachObject).
    void refuseWhileWalking(const char* change, const std::string& name) const;
    void retagged(Object& o, const std::string& oldTag);

private:
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void setLive(Component& c, bool live);
    void runStarts();
    void runFixedStep();
    template <class Call>
    void runPhase(size_t phase, Call call);
    void endOfFrame();
    void freeDestroyed();
    void markDestroyed(Object& o);
    void runHooks(FramePhase p, float dt);
    void passNotesToPlayer();
    void deliverHostMessages();

    WorldOptions options_;
    Time time_;
    Scheduler scheduler_;
    TweenSystem tweens_;
    Random random_;
    Log log_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Config> config_;
    std::unique_ptr<SettingsStore> store_;
    std::vector<std::string> playerNotes_;
    std::unique_ptr<Services> services_;  // physics, scenes, drawing, input, audio
    std::unique_ptr<HostBridge> host_;

    std::vector<std::shared_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    // Objects by tag (all but "Untagged"), so finds by tag look at those only. Each list is put
    // in hierarchy order when a find needs it: dropping objects keeps that order, and so does
    // creating others, so only a newcomer to the tag or a re-parenting anywhere undoes it.
    struct Tagged {
        std::vector<Object*> objects;
        bool inOrder = true;
        std::uint64_t orderedAt = 0;  // reparentings_ then
    };
    mutable std::unordered_map<std::string, Tagged> tagged_;
    std::uint64_t reparentings_ = 0;
    std::vector<Object*> taggedInOrder(const std::string& tag, bool firstOnly) const;
    // The behaviours each per-frame phase calls (fixed step, update, late update), in creation
    // order. A behaviour that leaves a phase's hook as it is drops out of that list after its first
    // call; freed ones leave holes, which are closed up at the end of a frame once there are many.
    struct PhaseList {
        std::vector<Behaviour*> calls;
        size_t holes = 0;
    };
    std::array<PhaseList, 3> phases_;
    void leavePhase(Behaviour& b, size_t phase);
    std::vector<Behaviour*> toStart_;
    std::vector<std::pair<std::weak_ptr<Object>, double>> delayedDestroys_;
    // What the end of the frame frees: objects marked destroyed, and objects that lost a component.
    std::vector<Object*> destroyedObjects_;
    std::vector<Object*> componentsDestroyedOn_;
    std::uint64_t nextSerial_ = 0;
    std::vector<Component*> batchAwake_;
    std::vector<std::pair<FramePhase, std::function<void(float)>>> hooks_;
    int batchDepth_ = 0;
    bool anyDestroyed_ = false;
    mutable int walking_ = 0;  // forEachObject calls under way
    std::uint64_t treeVersion_ = 0;
    double fixedAccumulator_ = 0;
    bool quit_ = false;
    bool inFrame_ = false;
    bool pausedByFocus_ = false;
    float timeScaleBeforeFocusPause_ = 1;
};

template <class T>
T* World::findObjectOfType() const {
    T* found = nullptr;
    // Stops at the first match: a walk that returns true ends.
    visitObjects([&](Object& o) {
        if (o.activeInHierarchy()) found = o.getComponent<T>();
        return found != nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> World::findObjectsOfType() const {
    std::vector<T*> out;
    const TypeInfo& type = T::staticType();
    forEachObject([&](Object& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (!c->destroyed() && c->type().isA(type)) out.push_back(static_cast<T*>(c.get()));
    });
    return out;
}

}  // namespace ls
