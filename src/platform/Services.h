// The engine's services as the world sees them (physics, scenes, drawing, input and audio) and
// what the world asks of them at its moments of the frame (see World.h). The world knows them
// through this header and their forward declarations only, so its own code sits below them and
// each service may include World.h; EngineServices.cpp, above them all, builds the real ones.
#pragma once

#include "platform/Math.h"

#include <memory>

namespace ls {

class World;
class Object;
struct Template;
class PhysicsWorld;
class SceneManager;
class Graphics;
class Input;
class Audio;

class Services {
public:
    virtual ~Services() = default;

    PhysicsWorld& physics() const { return *physics_; }
    SceneManager& scenes() const { return *scenes_; }
    Graphics& graphics() const { return *graphics_; }
    Input& input() const { return *input_; }
    Audio& audio() const { return *audio_; }

    /// Builds every service, in the order they may reach each other through the world.
    virtual void open() = 0;
    /// Lets the scene manager, drawing, audio and physics go, in that order (the world is closing).
    virtual void close() = 0;
    /// A new physics world and scene manager, the input state afresh (World::restart).
    virtual void restart() = 0;

    // The frame's moments, in the order World::frame reaches them.
    /// Input sampled.
    virtual void beginFrame(float realDt) = 0;
    /// After the behaviours' fixed update: the physics step, then particle collisions.
    virtual void fixedStep(float step) = 0;
    virtual void updateVisibility() = 0;
    virtual void updateAudio(float realDt) = 0;
    virtual void draw() = 0;
    /// The last thing in a frame: a pending scene load.
    virtual void endOfFrame() = 0;

    /// An object's first live behaviour arrived / its last one left (drawing keeps listeners).
    virtual void listenersJoined(Object& o) = 0;
    virtual void listenersLeft(Object& o) = 0;
    virtual Object* instantiate(const Template& t, vec3 position, quat rotation, bool keepTemplateTransform) = 0;
    virtual void setSoundPaused(bool paused) = 0;

protected:
    PhysicsWorld* physics_ = nullptr;
    SceneManager* scenes_ = nullptr;
    Graphics* graphics_ = nullptr;
    Input* input_ = nullptr;
    Audio* audio_ = nullptr;
};

/// The engine's own services for `world` (not yet open). Defined in EngineServices.cpp.
std::unique_ptr<Services> makeEngineServices(World& world);

}  // namespace ls
