/*
 * Draws a frame in layers: the world through each camera, the quake distortion if one is active,
 * the colour overlay, then the canvas passes. drawWorld culls and sorts the shared list of
 * drawables per camera, and afterwards updates visibility from what any camera saw. During a quake
 * the world goes to an offscreen texture first, which drawQuake copies to the screen in shifted
 * bands. render does not present; endFrame or renderFrame does that, so more can be drawn on top
 * in between.
 */
#include "platform/render/Renderer.h"

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
Renderer* g_renderer = nullptr;
}

Renderer::Renderer(Window& window) : Renderer(window, Engine::current()) {}

Renderer::Renderer(Window& window, Engine& engine)
    : window_(window), engine_(&engine), graphics_(window.renderer(), window.width(), window.height()), gui_(graphics_) {
    engine_->addSystem(this);
    g_renderer = this;
    Screen::setSize(window.width(), window.height());
}

Renderer::~Renderer() {
    // The engine may be gone or replaced by now, so the renderer leaves it only if it is still the
    // current one. The pointer is compared, not followed, until that is known.
    if (Engine::exists() && &Engine::current() == engine_) engine_->removeSystem(this);
    if (target_) SDL_DestroyTexture(target_);
    // A newer renderer may have taken the slot, which must then stay as it is.
    if (g_renderer == this) g_renderer = nullptr;
}

Renderer* Renderer::current() { return g_renderer; }

int Renderer::addCanvasPass(int order, std::function<void(Graphics&)> draw) {
    int id = nextPassId_++;
    passes_.push_back({id, order, std::move(draw)});
    // The stable sort keeps passes of equal order in the sequence they were added, so the later
    // one draws on top.
    std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
    return id;
}

void Renderer::removeCanvasPass(int id) {
    passes_.erase(std::remove_if(passes_.begin(), passes_.end(), [id](const Pass& p) { return p.id == id; }), passes_.end());
}

void Renderer::animate(float dt) {
    // Only enabled, active particle systems are in the queue; a copy of the list, as a hook may
    // disable one while we go.
    for (Drawable* d : RenderQueue::drawables())
        if (auto* ps = dynamic_cast<ParticleSystem*>(d)) ps->simulate(dt);
    effects_.advance(dt, engine_->clock().unscaledDeltaTime);
}

SDL_Texture* Renderer::worldTarget() {
    int w = graphics_.width(), h = graphics_.height();
    // The texture must match the screen size, as drawQuake copies it pixel for pixel.
    if (target_ && (targetW_ != w || targetH_ != h)) {
        SDL_DestroyTexture(target_);
        target_ = nullptr;
    }
    if (!target_) {
        target_ = SDL_CreateTexture(window_.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // The null result makes render draw straight to the screen, without the quake. As target_
        // stays null, the next quake frame tries again.
        if (!target_) Log::warning("screen quake: no render target ({}); the world is drawn still", SDL_GetError());
        targetW_ = w;
        targetH_ = h;
    }
    return target_;
}

void Renderer::drawWorld() {
    stats_ = {};
    auto cameras = Camera::allByDepth();
    stats_.cameras = int(cameras.size());
    auto& all = RenderQueue::drawables();
    std::vector<char> seen(all.size(), 0);
    std::vector<WorldBounds> bounds(all.size());
    std::vector<char> has(all.size(), 0);
    // Bounds do not depend on the camera, so they are worked out once and shared by all of them.
    // Drawables without bounds are skipped by every camera.
    for (size_t i = 0; i < all.size(); ++i) has[i] = all[i]->cullBounds(bounds[i]) ? 1 : 0;
    // Clearing is otherwise done by the cameras, so without one the last picture would remain.
    if (cameras.empty()) graphics_.clear(Color::black());
    for (Camera* cam : cameras) {
        CameraView view = cam->view(&graphics_);
        RectI vp{int(std::lround(view.viewport.x)), int(std::lround(view.viewport.y)), int(std::lround(view.viewport.w)),
                 int(std::lround(view.viewport.h))};
        // Keeps sprites that stick out of this camera's viewport from painting over another's.
        graphics_.setClip(vp);
        // With another clear mode, what earlier cameras drew stays as the background.
        if (cam->clearFlags == Camera::Clear::SolidColor) {
            Color bg = cam->backgroundColor;
            // Forced opaque, so the fill fully replaces what was there.
            bg.a = 1;
            graphics_.fillRect(view.viewport, bg);
        }
        queue_.clear();
        for (size_t i = 0; i < all.size(); ++i) {
            Drawable* d = all[i];
            if (!has[i] || !cam->cullingMask.contains(d->gameObject().layer()) || !bounds[i].overlaps(view.bounds)) {
                // Counted per camera, and for a layer mismatch or missing bounds too, so one
                // drawable can add several.
                ++stats_.culled;
                continue;
            }
            seen[i] = 1;
            queue_.push_back(d);
        }
        struct Key {
            int rank, order;
            float z;
            uint64_t serial;
            Drawable* d;
        };
        std::vector<Key> keys;
        keys.reserve(queue_.size());
        for (Drawable* d : queue_)
            keys.push_back({d->sortingRank(), d->sortingOrder(), d->transform().position().z, d->enableSerial, d});
        // Layer rank decides first, then order, then depth: z 5 is drawn before z 1 and ends up
        // behind it. The enable serial settles the rest, as std::sort keeps no order among equals
        // and ties could flicker between frames.
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.rank != b.rank) return a.rank < b.rank;
            if (a.order != b.order) return a.order < b.order;
            if (a.z != b.z) return a.z > b.z; // farther first
            return a.serial < b.serial;
        });
        for (auto& k : keys) k.d->draw(view);
        stats_.drawn += int(keys.size());
    }
    // The effects and canvas passes that follow need the whole screen, not the last camera's
    // viewport.
    graphics_.setClip(std::nullopt);

    // Visibility: tell objects whose renderers all left every camera's view.
    std::vector<Ref<SceneObject>> leftView;
    // All flags are updated before any object is told, so the check below sees this frame's state
    // for each of its drawables. The Ref handles allow for objects that go away while others are
    // being notified.
    for (size_t i = 0; i < all.size(); ++i) {
        bool was = all[i]->isVisible();
        all[i]->setVisibleThisFrame(seen[i] != 0);
        if (was && !seen[i]) leftView.emplace_back(&all[i]->gameObject());
    }
    for (auto& r : leftView)
        if (SceneObject* o = r.get()) {
            // An object with several drawables is told only when none of them is visible any
            // longer.
            bool anyVisible = false;
            for (Drawable* d : o->getComponents<Drawable>()) anyVisible = anyVisible || d->isVisible();
            if (!anyVisible) o->notifyBecameInvisible();
        }
}

void Renderer::drawQuake(SDL_Texture* world) {
    int w = graphics_.width(), h = graphics_.height();
    // The amplitude is in pixels at a height of 720 and scales with the screen, so 10 becomes 20
    // at 1440.
    float amp = effects_.quakeAmplitude() * float(h) / 720.0f;
    float t = effects_.quakeTime() * effects_.quakeSpeed();
    // Shifted bands uncover the screen edges, which would otherwise show old pixels.
    graphics_.clear(Color::black());
    // The whole picture jitters, and bands are pushed sideways by a wave running down the screen.
    float jx = std::sin(t * 1.7f) * amp * 0.5f, jy = std::cos(t * 2.3f) * amp * 0.5f;
    // About 90 bands at usual heights: 720 gives 8 pixels each. Below 360 the floor of 4 keeps
    // them from becoming too thin, or zero high, which would never end the loop.
    const int band = std::max(4, h / 90);
    for (int y = 0; y < h; y += band) {
        float dx = jx + std::sin(t + float(y) * 0.045f) * amp;
        // The last band is cut to the rows that are left.
        SDL_Rect src{0, y, w, std::min(band, h - y)};
        SDL_FRect dst{dx, float(y) + jy, float(w), float(src.h)};
        SDL_RenderCopyF(window_.renderer(), world, &src, &dst);
    }
    graphics_.drawCalls += uint64_t(h / band + 1);
}

void Renderer::render() {
    // Done before anything is drawn, so cameras, quake target and overlay all work with the new
    // size.
    if (graphics_.width() != window_.width() || graphics_.height() != window_.height()) {
        graphics_.resize(window_.width(), window_.height());
    }
    Screen::setSize(graphics_.width(), graphics_.height());
    // Null both when no quake is active and when the texture could not be made; either way the
    // world is drawn directly.
    SDL_Texture* world = effects_.quakeActive() ? worldTarget() : nullptr;
    if (world) graphics_.setTarget(world);
    drawWorld();
    if (world) {
        // The screen must be the target again before the copy, since a texture cannot be drawn
        // onto itself.
        graphics_.setTarget(nullptr);
        drawQuake(world);
    }
    Color overlay = effects_.overlay();
    // Tints the world but not the UI, whose passes are drawn after it.
    if (overlay.a > 0) graphics_.fillRect({0, 0, float(graphics_.width()), float(graphics_.height())}, overlay);
    for (size_t i = 0; i < passes_.size(); ++i) passes_[i].draw(graphics_);
}

void Renderer::renderFrame() {
    // Presents at once, because no engine frame is running that would call endFrame.
    render();
    window_.present();
}

void Renderer::endFrame() { window_.present(); }

bool Renderer::saveScreenshot(const std::string& path) { return window_.savePng(path); }

} // namespace eng
