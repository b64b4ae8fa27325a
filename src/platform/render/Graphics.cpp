#include "platform/render/Graphics.h"

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/FullScreen.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/render/ViewBuilder.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiDraw.h"

#include <SDL.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ls {

struct Graphics::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoInit = false;
    std::unique_ptr<GlRenderer> gl;
    std::unique_ptr<ViewBuilder> views;
    ViewInput view;      // one camera's, reused
    ShadowInput shadow;  // the frame's first view's
    std::vector<DrawBatch2D> batches;
    std::vector<Camera*> sortedCameras;
    std::vector<Renderer*> changed;
    std::vector<ParticleSystem*> systems;  // the particle systems a step walks
    FullScreen fullScreen;

    void makeCurrent() const {
        if (window && context) SDL_GL_MakeCurrent(window, context);
    }
};

namespace {

// The most pixels a frame is drawn at (a 4K screen's); larger windows get it scaled up.
constexpr double kMaxDrawnPixels = 3840.0 * 2160.0;

// SDL reads the driver from the environment when video starts; put back what was there after.
class ScopedVideoDriver {
public:
    explicit ScopedVideoDriver(const char* driver) {
        // Copied into a string because the pointer from getenv may stop being valid once setenv or
        // unsetenv runs.
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) old_ = old, had_ = true;
        if (driver)
            setenv("SDL_VIDEODRIVER", driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    ~ScopedVideoDriver() {
        if (had_)
            setenv("SDL_VIDEODRIVER", old_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }

private:
    std::string old_;
    bool had_ = false;
};

bool createContext(Graphics::Impl& s, const char* driver, Uint32 windowFlags, int w, int h, const std::string& title,
                   std::string& error) {
    {
        ScopedVideoDriver scoped(driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video: ") + SDL_GetError();
            return false;
        }
    }
    s.videoInit = true;
    SDL_GL_ResetAttributes();
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                windowFlags | SDL_WINDOW_OPENGL);
    if (s.window) s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        if (s.window) SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s.videoInit = false;
        return false;
    }
    return true;
}

// The icon a desktop shows for the window (its title bar, the task switcher).
void setWindowIcon(SDL_Window* window, const std::string& png) {
    auto icon = png.empty() ? nullptr : Texture::fromPicture(png);
    if (!icon) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height, 32,
                                                              icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// Masking with 31 keeps the shift defined for out-of-range layers: layer 33 tests bit 1.
bool layerIn(std::uint32_t mask, int layer) { return (mask >> (layer & 31)) & 1u; }

// Asks for `lines` cache lines from `p` on (a hint only).
void prefetch(const void* p, int lines) {
#if defined(__GNUC__) || defined(__clang__)
    // Steps of 64 bytes: three lines touch offsets 0, 64 and 128. A prefetch does not fault, so
    // running past the end of an object is harmless.
    for (int k = 0; k < lines; ++k) __builtin_prefetch(static_cast<const char*>(p) + 64 * k);
#else
    (void)p, (void)lines;
#endif
}

// Linear search, so adding twice has no effect; the lists using it keep the order of adding.
template <class T>
void addOnce(std::vector<T*>& list, T* p) {
    if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}
// An absent pointer is ignored, and erasing keeps the order of the others.
template <class T>
void removeFrom(std::vector<T*>& list, T* p) {
    auto it = std::find(list.begin(), list.end(), p);
    if (it != list.end()) list.erase(it);
}

}  // namespace

Graphics::Graphics(World& world, GraphicsMode mode, int width, int height, const std::string& title)
    : world_(world), mode_(mode), impl_(std::make_unique<Impl>()), width_(width), height_(height) {
    Assets& assets = world.assets();
    Texture::registerLoader(assets);
    Material::registerLoader(assets);
    // Inline definitions in scene files: `"material": {"color": …}`, `"texture": {"kind": …}`.
    assets.registerBuilder("texture", [](const std::string& json, std::string& error) -> std::shared_ptr<Asset> {
        return Texture::fromDefinition(json, &error);
    });
    assets.registerBuilder("material", [&assets](const std::string& json, std::string& error) -> std::shared_ptr<Asset> {
        return Material::fromDefinition(json, assets, &error);
    });
    if (mode == GraphicsMode::Headless) return;

    Impl& s = *impl_;
    std::string why;
    bool made = false;
    if (mode == GraphicsMode::Offscreen) {
        made = createContext(s, "offscreen", SDL_WINDOW_HIDDEN, width, height, title, why);
        // Some SDL builds lack the offscreen driver: a hidden window under the usual one will do.
        std::string second;
        if (!made) made = createContext(s, nullptr, SDL_WINDOW_HIDDEN, width, height, title, second);
    } else {
        made = createContext(s, nullptr, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, width, height, title, why);
        if (made) setWindowIcon(s.window, world.options().windowIcon);
        if (made) {
            SDL_GL_SetSwapInterval(1);
            int dw = width, dh = height;
            SDL_GL_GetDrawableSize(s.window, &dw, &dh);
            width_ = dw;
            height_ = dh;
        }
    }
    if (made) {
        s.gl = std::make_unique<GlRenderer>(world.log());
        s.views = std::make_unique<ViewBuilder>(world);
        if (!s.gl->init(why)) {
            s.gl.reset();
            made = false;
        }
    }
    if (!made) {
        ok_ = false;
        error_ = why.empty() ? "graphics could not start" : why;
        world.log().warning("drawing is off: " + error_);
    }
}

Graphics::~Graphics() {
    Impl& s = *impl_;
    // The GL objects need their context current to be deleted, so they go before the context, and
    // the context before its window. Without a window these steps fall through.
    s.makeCurrent();
    s.gl.reset();
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Graphics::resize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (mode_ == GraphicsMode::Window && impl_->window) {
        // Sizes here are drawn pixels. A window that already draws at that size (one the player or
        // the page has just resized, on a high-density screen too) is left as it is: setting its
        // size in points to its pixels would make it larger by the pixel ratio again.
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
        if (dw != w || dh != h) SDL_SetWindowSize(impl_->window, w, h);
        SDL_GL_GetDrawableSize(impl_->window, &width_, &height_);
        return;
    }
    width_ = w;
    height_ = h;
}

// Pixels per window unit: 1600 drawable pixels over an 800-unit window give 2. Offscreen and
// headless modes, and a zero window width, give 1.
float Graphics::pixelScale() const {
    if (mode_ != GraphicsMode::Window || !impl_->window) return 1;
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return w > 0 ? float(width_) / float(w) : 1.0f;
}

void Graphics::windowResized() {
    if (mode_ == GraphicsMode::Window && impl_->window) SDL_GL_GetDrawableSize(impl_->window, &width_, &height_);
}

void Graphics::toggleFullscreen() {
    SDL_Window* win = impl_->window;
    if (mode_ != GraphicsMode::Window || !win) return;
    impl_->fullScreen.toggle(win);
}

void Graphics::setWindowTitle(const std::string& title) {
    if (mode_ == GraphicsMode::Window && impl_->window) SDL_SetWindowTitle(impl_->window, title.c_str());
}

// --- the lists -----------------------------------------------------------------------------------

void Graphics::add(Renderer& r) {
    // A slot of zero or more means the renderer is already listed. The slot is its index in
    // renderers_, which lets remove find it without a search.
    if (r.graphicsSlot_ >= 0) return;
    r.graphicsSlot_ = int(renderers_.size());
    renderers_.push_back(&r);
    if (r.object().hasLiveBehaviours()) listen(r);
}
void Graphics::remove(Renderer& r) {
    if (r.graphicsSlot_ < 0) return;
    // Must come before the slot is cleared, because the listener is looked up by slot. The entry
    // then becomes a null hole instead of being erased, so other renderers' slots stay right; code
    // walking renderers_ must expect nulls until it is compacted.
    stopListening(r);
    renderers_[size_t(r.graphicsSlot_)] = nullptr;
    r.graphicsSlot_ = -1;
    ++rendererHoles_;
    removeFrom(impl_->changed, &r);
}
// Keeps the relative order, so `listeners_` stays sorted by slot.
void Graphics::compactRenderers() {
    if (rendererHoles_ == 0) return;
    size_t n = 0;
    for (Renderer* r : renderers_)
        if (r) {
            // Packs in place: [A, null, B] becomes [A, B] and B's slot goes from 2 to 1. The write
            // index cannot pass the read index, so no unread entry is overwritten.
            r->graphicsSlot_ = int(n);
            renderers_[n++] = r;
        }
    renderers_.resize(n);
    rendererHoles_ = 0;
}

namespace {
// Meaningful only while both renderers are in the list, since a removed one has slot -1.
bool slotBefore(const Renderer* a, const Renderer* b) { return a->graphicsSlot_ < b->graphicsSlot_; }
}  // namespace

// Keeps listeners_ sorted by slot: with slots 2, 7 and 9 present, a renderer at slot 5 goes in
// before 7. The flag makes repeated calls harmless.
void Graphics::listen(Renderer& r) {
    if (r.listening_) return;
    r.listening_ = true;
    // Mostly the newest renderer, which goes last.
    if (listeners_.empty() || listeners_.back()->graphicsSlot_ < r.graphicsSlot_)
        listeners_.push_back(&r);
    else
        listeners_.insert(std::upper_bound(listeners_.begin(), listeners_.end(), &r, slotBefore), &r);
}
void Graphics::stopListening(Renderer& r) {
    if (!r.listening_) return;
    r.listening_ = false;
    // The set flag means the list is not empty, so back() is valid. The last entry is tried first;
    // otherwise a binary search relies on the slot order.
    auto it = listeners_.back() == &r ? listeners_.end() - 1
                                      : std::lower_bound(listeners_.begin(), listeners_.end(), &r, slotBefore);
    if (it != listeners_.end() && *it == &r) listeners_.erase(it);
}

void Graphics::listenersJoined(Object& o) {
    for (auto& c : o.components())
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->graphicsSlot_ >= 0) {
            // Starts from unseen, so a renderer already in view is reported as having become
            // visible at the next pass, while one out of view reports nothing.
            r->visible_ = false;
            listen(*r);
        }
}
void Graphics::listenersLeft(Object& o) {
    for (auto& c : o.components())
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->graphicsSlot_ >= 0) stopListening(*r);
}
void Graphics::add(Camera& c) { addOnce(cameras_, &c); }
void Graphics::remove(Camera& c) { removeFrom(cameras_, &c); }
void Graphics::add(Light& l) { addOnce(lights_, &l); }
void Graphics::remove(Light& l) { removeFrom(lights_, &l); }
void Graphics::add(ParticleSystem& p) { addOnce(particleSystems_, &p); }
void Graphics::remove(ParticleSystem& p) {
    removeFrom(particleSystems_, &p);
    // The count tells a running simulation step that its copy of the list may hold systems that
    // have left.
    ++particleSystemsRemoved_;
}
void Graphics::add(TextMesh& t) { addOnce(texts_, &t); }
void Graphics::remove(TextMesh& t) { removeFrom(texts_, &t); }
void Graphics::add(RenderSettings& rs) { addOnce(settings_, &rs); }
void Graphics::remove(RenderSettings& rs) { removeFrom(settings_, &rs); }
void Graphics::add(BlobShadow& b) { addOnce(blobShadows_, &b); }
void Graphics::remove(BlobShadow& b) { removeFrom(blobShadows_, &b); }

int Graphics::sceneSamples() const { return impl_->gl ? impl_->gl->sceneSamples() : 0; }
int Graphics::sceneWidth() const { return impl_->gl ? impl_->gl->sceneWidth() : 0; }
int Graphics::sceneHeight() const { return impl_->gl ? impl_->gl->sceneHeight() : 0; }

// --- frame phases --------------------------------------------------------------------------------

void Graphics::simulateParticles(float dt) {
    if (particleSystems_.empty()) return;
    // A collision handler may enable or disable systems; walk a copy and skip those that left.
    std::vector<ParticleSystem*>& systems = impl_->systems;
    systems = particleSystems_;
    const float share = options_.particleEmission;
    // While the count stays the same, the copy needs no checking. After a removal, each remaining
    // pointer is looked up in the live list before it is used, as its system may be gone. Systems
    // added during the step wait for the next one.
    const std::uint64_t removed = particleSystemsRemoved_;
    for (ParticleSystem* p : systems)
        if (removed == particleSystemsRemoved_ ||
            std::find(particleSystems_.begin(), particleSystems_.end(), p) != particleSystems_.end())
            p->simulate(dt, share);
}

namespace {
// Frustum planes (inward) of one camera, from its combined projection-view matrix.
struct ViewPlanes {
    // Left, right, bottom, top, near and far. They are not normalised, which is enough for testing
    // signs but not for measuring distances.
    vec4 p[6];
    std::uint32_t mask;
};

void viewPlanes(const std::vector<Camera*>& cameras, std::vector<ViewPlanes>& out) {
    out.clear();
    out.reserve(cameras.size());
    for (Camera* c : cameras) {
        // GLM stores columns, so transposing makes t[i] a row. A clip-space point is inside when
        // -w <= x <= w, and likewise for y and z, which gives the sums and differences below: x =
        // 3 with w = 2 makes t[3] - t[0] yield -1, outside the right plane.
        glm::mat4 t = glm::transpose(c->projectionMatrix() * c->viewMatrix());
        out.push_back({{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]}, c->cullingMask});
    }
}

// True as soon as one camera whose mask has the layer may see the box. Bounds are computed at most
// once, and not at all if no mask matches. With no cameras the answer is false.
bool seenBy(const std::vector<ViewPlanes>& planes, const Renderer& r) {
    int layer = r.object().layer();
    vec3 mn, mx;
    bool boundsMade = false;
    for (const ViewPlanes& f : planes) {
        if (!layerIn(f.mask, layer)) continue;
        if (!boundsMade) {
            r.worldBounds(mn, mx);
            boundsMade = true;
        }
        bool inside = true;
        for (const vec4& p : f.p) {
            // Takes the box corner farthest along the plane's normal; if even that is behind, the
            // whole box is. For the plane x - 5 >= 0, a box from x = 1 to 4 gives 4 - 5 = -1 and
            // is rejected. A box near a frustum corner can pass every plane while being outside,
            // so the test errs towards visible.
            vec3 v{p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z};
            if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) {
                inside = false;
                break;
            }
        }
        if (inside) return true;
    }
    return false;
}
}  // namespace

// Builds the planes anew on every call; updateVisibility builds them once for its whole pass.
bool Graphics::seenByAnyCamera(const Renderer& r) const {
    std::vector<ViewPlanes> planes;
    viewPlanes(cameras_, planes);
    return seenBy(planes, r);
}

void Graphics::updateVisibility() {
    if (!overlayText_.empty() && world_.time().realtime >= overlayUntil_) overlayText_.clear();
    if (const std::uint64_t starts = world_.scenes().sceneStarts(); starts != scenesSeen_) {
        // The first scene shows at once: the first frame a player sees is the game, not black.
        const bool first = scenesSeen_ == 0;
        scenesSeen_ = starts;
        if (sceneFade_ > 0 && !first) fadeIn(sceneFade_);
    }
    // Holes cost nothing here; drop them only once they are half the list (drawing drops them each frame).
    if (rendererHoles_ * 2 > renderers_.size()) compactRenderers();
#ifndef NDEBUG
    {
        std::vector<Renderer*> expected;
        for (Renderer* r : renderers_)
            if (r && r->object().hasLiveBehaviours()) expected.push_back(r);
        assert(expected == listeners_ && "the renderers the pass tests are those whose object has a live behaviour");
    }
#endif

    std::vector<ViewPlanes> planes;
    viewPlanes(cameras_, planes);

    // Every enabled renderer has now been through a pass (isVisible compares with this).
    ++visibilityPasses_;
    auto& changed = impl_->changed;
    changed.clear();
    // Nothing on the other renderers' objects could hear a change; isVisible() works it out when asked.
    // The renderers and their objects lie all over memory: ask for the next ones a little ahead.
    const size_t n = listeners_.size();
    for (size_t k = 0; k < n; ++k) {
        if (k + 6 < n) prefetch(listeners_[k + 6], 3);
        if (k + 4 < n) prefetch(&listeners_[k + 4]->transform(), 4);  // the object's transform and layer
        if (k + 2 < n)
            if (const Transform* up = listeners_[k + 2]->transform().parent()) prefetch(up, 3);
        Renderer* r = listeners_[k];
        bool seen = seenBy(planes, *r);
        if (seen != r->visible_) {
            r->visible_ = seen;
            changed.push_back(r);
        }
    }
    // Told after the pass: handlers destroy objects and disable renderers (which drops them from `changed`).
    for (size_t k = 0; k < changed.size(); ++k) {
        Renderer* r = changed[k];
        Object& o = r->object();
        if (o.destroyed()) continue;
        bool nowVisible = r->visible_;
        world_.forEachBehaviour(o, [nowVisible](Behaviour& b) {
            if (nowVisible)
                b.onBecameVisible();
            else
                b.onBecameInvisible();
        });
    }
    changed.clear();
}

void Graphics::draw() {
    if (mode_ == GraphicsMode::Headless || !ok_ || drawSkipped_) return;
    if (mode_ == GraphicsMode::Offscreen && !drawWanted_) return;
    Impl& s = *impl_;
    s.makeCurrent();
    if (mode_ == GraphicsMode::Window && s.window) SDL_GL_GetDrawableSize(s.window, &width_, &height_);

    stats_ = {};
    drawnFrame_ = world_.time().frameCount;
    compactRenderers();
    // A huge window (X without a window manager allows 16000 × 16000) is drawn at most at
    // kMaxDrawnPixels and scaled up: the frame's buffers follow the drawn size, not the window's,
    // and shrink again with it.
    const double fit = std::min(1.0, std::sqrt(kMaxDrawnPixels / (double(std::max(1, width_)) * double(std::max(1, height_)))));
    const int drawnW = std::max(1, int(width_ * fit)), drawnH = std::max(1, int(height_ * fit));
    s.gl->beginFrame(drawnW, drawnH, options_);
    s.sortedCameras = cameras_;
    std::stable_sort(s.sortedCameras.begin(), s.sortedCameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    const FrameScene scene{renderSettings(), &renderers_, &lights_, &particleSystems_, &texts_, &blobShadows_};
    bool first = true;  // the first view drawn makes the frame's shadow map
    // A camera's rect is in window pixels; the frame may be drawn smaller (a huge window).
    const vec4 toDrawn{float(drawnW) / float(std::max(1, width_)), float(drawnH) / float(std::max(1, height_)),
                       float(drawnW) / float(std::max(1, width_)), float(drawnH) / float(std::max(1, height_))};
    for (Camera* c : s.sortedCameras) {
        int rect[4];
        const vec4 drawnRect = c->pixelRect() * toDrawn;
        if (!s.gl->viewRect(drawnRect, c->orthographic, rect)) continue;
        if (first) ViewBuilder::shadowCasters(*c, scene, options_, s.shadow);
        s.views->build(*c, scene, options_, rect[3], s.view, stats_);
        s.view.pixelRect = drawnRect;
        s.gl->drawView(s.view, first ? &s.shadow : nullptr, stats_);
        first = false;
    }
    s.gl->finishScene(stats_);

    s.batches.clear();
    buildInterfaceDrawList(world_, width_, height_, s.batches);
    if (!overlayText_.empty() && world_.time().realtime < overlayUntil_) {
        std::vector<DrawBatch2D> text;
        int px = std::max(14, height_ / 26);
        buildOverlayText(world_, overlayText_, {width_ * 0.5f, height_ * 0.12f}, px, Color::white(), text, width_ * 0.9f);
        // The overlay text comes with its own dark backing box.
        for (auto& b : text) s.batches.push_back(std::move(b));
    }
    if (float cover = fadeCover(); cover > 0) {
        DrawBatch2D fade;
        Color c = fadeFrom_;
        c.a *= cover;
        const vec2 lo{0, 0}, hi{float(width_), float(height_)};
        for (vec2 p : {lo, vec2(hi.x, lo.y), hi, lo, hi, vec2(lo.x, hi.y)}) fade.triangles.push_back({p, {0, 0}, c});
        s.batches.push_back(std::move(fade));
    }
    if (drawnW != width_ || drawnH != height_) {
        const vec2 k{float(drawnW) / float(width_), float(drawnH) / float(height_)};
        for (auto& b : s.batches)
            for (auto& v : b.triangles) v.position *= k;
    }
    s.gl->drawInterface(s.batches, stats_);

    if (mode_ == GraphicsMode::Window && s.window) {
        s.gl->present(width_, height_);
        s.gl->endFrame();
        SDL_GL_SwapWindow(s.window);
    } else {
        s.gl->endFrame();
    }
}

namespace {

// Writes the PNG and checks that every byte reached the file (a full disk fails at the write, the
// flush or the close); a file left half-written is removed.
bool writePngChecked(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    struct Sink {
        std::FILE* f;
        bool ok = true;
    } sink{f};
    // The PNG writer's callback cannot return an error, so the first short write is remembered in
    // the sink and later blocks are skipped.
    auto put = [](void* context, void* data, int size) {
        auto* s = static_cast<Sink*>(context);
        if (s->ok && std::fwrite(data, 1, size_t(size), s->f) != size_t(size)) s->ok = false;
    };
    bool ok = stbi_write_png_to_func(put, &sink, w, h, 4, rgba.data(), w * 4) != 0 && sink.ok;
    // The call stands before `ok` so that it runs even after a failure; the same order below makes
    // sure the file gets closed.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::error_code ec;
        // Limited to regular files so that a device or pipe given as the path is not deleted.
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    }
    return ok;
}

}  // namespace

bool Graphics::screenshot(const std::string& path) {
    if (!ok_ || !impl_->gl) return false;
    // The frame just drawn is what the player saw: read it back rather than draw another.
    const std::int64_t last = world_.time().frameCount - (world_.inFrame() ? 0 : 1);
    if (drawnFrame_ < 0 || drawnFrame_ != last) {
        bool wanted = drawWanted_;
        // Lets draw pass its offscreen check; the caller's setting is restored afterwards.
        drawWanted_ = true;
        draw();
        drawWanted_ = wanted;
    }
    impl_->makeCurrent();
    std::vector<std::uint8_t> rgba;
    impl_->gl->readFrame(rgba);
    int w = impl_->gl->width(), h = impl_->gl->height();
    return writePngChecked(path, w, h, rgba);
}

Color Graphics::readPixel(int x, int y) {
    if (!ok_ || !impl_->gl) return Color::black();
    impl_->makeCurrent();
    return impl_->gl->readPixel(x, y);
}

void Graphics::fadeIn(float seconds, Color from) {
    fadeFrom_ = from;
    fadeStart_ = world_.time().realtime;
    fadeSeconds_ = std::max(0.0f, seconds);
}

float Graphics::fadeCover() const {
    // Covers the state without a fade and keeps the division below from dividing by zero.
    if (!(fadeSeconds_ > 0)) return 0;
    double t = (world_.time().realtime - fadeStart_) / fadeSeconds_;
    if (t >= 1) return 0;
    float u = float(std::max(0.0, t));
    // Two seconds of fade, half a second in: u = 0.25, the eased part is 0.0625 * 2.5 = 0.156, and
    // the cover is about 0.844. It starts at 1 and reaches 0 at the end.
    return 1 - u * u * (3 - 2 * u);  // eased at both ends
}

void Graphics::showOverlay(const std::string& text, float seconds) {
    overlayText_ = text;
    overlayUntil_ = world_.time().realtime + std::max(0.0f, seconds);
    // Empty text or a time of zero or less hides the current overlay at once.
    if (text.empty() || seconds <= 0) overlayText_.clear();
}

}  // namespace ls
