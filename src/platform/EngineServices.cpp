// The engine's own services: built, driven and let go in the order the world's frame expects.
#include "platform/Services.h"

#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Graphics.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiDraw.h"

namespace ls {

namespace {

class EngineServices final : public Services {
public:
    explicit EngineServices(World& world) : world_(world) {}
    ~EngineServices() override { close(); }

    void open() override {
        const WorldOptions& o = world_.options();
        put(physics_, physicsOwned_, std::make_unique<PhysicsWorld>(world_));
        put(input_, inputOwned_, std::make_unique<Input>());
        put(audio_, audioOwned_, std::make_unique<Audio>(world_, o.sound));
        put(graphics_, graphicsOwned_, std::make_unique<Graphics>(world_, o.graphics, o.width, o.height, o.title));
        put(scenes_, scenesOwned_, std::make_unique<SceneManager>(world_));
        installInterface(world_);
    }

    void close() override {
        // While one goes, the world sees it gone already (as a reset unique_ptr would show it).
        drop(scenes_, scenesOwned_);
        drop(graphics_, graphicsOwned_);
        drop(audio_, audioOwned_);
        drop(physics_, physicsOwned_);
    }

    void restart() override {
        drop(scenes_, scenesOwned_);
        put(physics_, physicsOwned_, std::make_unique<PhysicsWorld>(world_));
        put(scenes_, scenesOwned_, std::make_unique<SceneManager>(world_));
        input_->resetState();
    }

    void beginFrame(float realDt) override { input_->beginFrame(realDt); }
    void fixedStep(float step) override {
        physics_->step(step);
        graphics_->simulateParticles(step);
    }
    void updateVisibility() override { graphics_->updateVisibility(); }
    void updateAudio(float realDt) override { audio_->update(realDt); }
    void draw() override { graphics_->draw(); }
    void endOfFrame() override { scenes_->endOfFrame(); }

    void listenersJoined(Object& o) override {
        if (graphics_) graphics_->listenersJoined(o);
    }
    void listenersLeft(Object& o) override {
        if (graphics_) graphics_->listenersLeft(o);
    }
    Object* instantiate(const Template& t, vec3 position, quat rotation, bool keepTemplateTransform) override {
        return scenes_->instantiate(t, position, rotation, keepTemplateTransform);
    }
    void setSoundPaused(bool paused) override { audio_->setPaused(paused); }

private:
    // As a unique_ptr's assignment and reset show it: the old one stays seen while the new one is
    // built, and a replaced one goes once the new one is seen; one let go is seen gone while it goes.
    template <class T>
    static void put(T*& seen, std::unique_ptr<T>& owned, std::unique_ptr<T> fresh) {
        seen = fresh.get();
        owned = std::move(fresh);
    }
    template <class T>
    static void drop(T*& seen, std::unique_ptr<T>& owned) {
        seen = nullptr;
        owned.reset();
    }

    World& world_;
    std::unique_ptr<PhysicsWorld> physicsOwned_;
    std::unique_ptr<SceneManager> scenesOwned_;
    std::unique_ptr<Input> inputOwned_;
    std::unique_ptr<Audio> audioOwned_;
    std::unique_ptr<Graphics> graphicsOwned_;
};

}  // namespace

std::unique_ptr<Services> makeEngineServices(World& world) { return std::make_unique<EngineServices>(world); }

}  // namespace ls
