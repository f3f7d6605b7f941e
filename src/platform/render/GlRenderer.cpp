#include "platform/render/GlRenderer.h"

#include "platform/ui/SafeArea.h"

#include <SDL.h>
#include <cstdlib>
#include "platform/render/gl/Gl.h"
#include <spdlog/spdlog.h>

#include "platform/engine/Screen.h"
#include "platform/os/UsableCores.h"
#include "platform/engine/SdlEvents.h"
#include "platform/os/GlDriverHints.h"
#include "platform/os/MallocTuning.h"
#include "platform/render/QualitySettings.h"
#include "platform/base/Texture.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlSceneRenderer.h"
#include "platform/render/gl/GlTargets.h"
#include "platform/render/gl/GlUiRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiDrawList.h"

namespace hm {

namespace {

// The game's icon for the window: a gold coin on a green field.
void setIcon(SDL_Window* w) {
    // Without the sprite or its texture the window simply keeps its default icon.
    SpritePtr coin = Sprites::Get("coin");
    if (!coin || !coin->texture) return;
    const Texture2D& t = *coin->texture;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, t.width(), t.height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            // Surface rows run from the top down, so the texture is read from its last row: at
            // height 64, y 0 takes row 63.
            const Color c = t.GetPixel(x, t.height() - 1 - y);
            // Rows are pitch bytes apart, which may be more than width * 4.
            std::uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(c.r * 255);
            p[1] = static_cast<std::uint8_t>(c.g * 255);
            p[2] = static_cast<std::uint8_t>(c.b * 255);
            p[3] = static_cast<std::uint8_t>(c.a * 255);
        }
    SDL_SetWindowIcon(w, s);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(s);
}

}  // namespace

// Starts the video subsystem just long enough to count displays. SDL counts its users, so the
// matching quit leaves video running for anyone who had already started it.
bool GlRenderer::ProbeDisplay(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = SDL_GetNumVideoDisplays() > 0;
    if (!ok && error) *error = "no display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

std::shared_ptr<GlRenderer> GlRenderer::Create(const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        spdlog::error("window: {}", why);
        return nullptr;
    };
    // Mesa runs GL calls on a thread of its own when asked (before its display opens): our main
    // thread only queues them, and on a software GL the vertex work leaves it.
    os::AskForThreadedGlDispatch();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no video device: ") + SDL_GetError());
    // A software GL churns its vertex buffers on the thread that runs its GL calls.
    os::KeepFreedMemoryForDriverBuffers();
    const bool gles = o.gles || gl::kGlesOnly;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window itself needs no depth or samples: the world is drawn into our own targets.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w) {
        std::string why = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        std::string why = std::string(gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    std::shared_ptr<GlRenderer> r(new GlRenderer());
    r->window_ = w;
    r->context_ = ctx;
    r->fullscreen_ = o.fullscreen;
    r->screenshotOnExit_ = o.screenshotOnExit;
    r->keepFrames_ = o.keepFrames || !o.screenshotOnExit.empty();
    SDL_GL_MakeCurrent(w, ctx);
    r->vsync_ = o.vsync;
    r->SetVSync(o.vsync);
    r->uiList_ = std::make_unique<UiDrawList>();
    r->dialect_ = gles ? gl::ShaderDialect::Glsl300Es : gl::ShaderDialect::Glsl330Core;
    if (!r->makeGpuObjects()) {
        r->release();
        return fail("the shaders do not compile on this GL");
    }
    setIcon(w);
    r->refreshSize();
    // A first start's quality: the renderer, the window's pixels, the cores, and what one
    // full-window pass measures on this GL.
    QualitySettings::Machine machine;
    const auto* name = glGetString(GL_RENDERER);
    machine.renderer = name ? reinterpret_cast<const char*>(name) : "";
    machine.pixels = static_cast<long long>(Screen::width()) * Screen::height();
    machine.cores = os::UsableCores();
    machine.windowPassMs = r->scene_->MeasureWindowPass(Screen::width(), Screen::height(), *r->res_);
    QualitySettings::UseDefaultFor(machine);
    // A GL that needs more than an eighth of a 60 frames/s frame for one pass over the window
    // starts the view at its least scale and lets it rise; a faster one at its most.
    r->startSlow_ = machine.windowPassMs > 1000.0 / 60.0 / 8.0;
    Screen::SetFullScreenFlag(o.fullscreen);
    spdlog::info("window {}x{}: {} ({})", Screen::width(), Screen::height(),
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)), SDL_GetCurrentVideoDriver());
    return r;
}

GlRenderer::~GlRenderer() { release(); }

bool GlRenderer::makeGpuObjects() {
    res_ = std::make_unique<gl::GlResources>();
    targets_ = std::make_unique<gl::GlTargets>();
    scene_ = std::make_unique<gl::GlSceneRenderer>();
    ui_ = std::make_unique<gl::GlUiRenderer>();
    return scene_->Init(dialect_) && ui_->Init(dialect_);
}

void GlRenderer::contextLost() {
    // On a phone SDL has made the new context current already; ours is whichever that is.
    if (SDL_GLContext current = SDL_GL_GetCurrentContext()) context_ = current;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    const size_t meshes = res_ ? res_->meshCount() : 0, textures = res_ ? res_->textureCount() : 0;
    {
        // The old objects died with their context: drop what we knew of them, delete nothing.
        gl::ForgetObjectsOfLostContext forget;
        for (void*& f : inFlight_) f = nullptr;
        ui_.reset();
        scene_.reset();
        targets_.reset();
        res_.reset();
    }
    // Everything is made again from its source: programs now, targets and the meshes and
    // textures (from their vertices, pixels or recipes) as the next frame asks for them.
    if (!makeGpuObjects()) spdlog::error("GL context lost: the shaders do not compile on the new context");
    SetVSync(vsync_);
    ++contextLosses_;
    spdlog::warn("GL context lost and made again: {} meshes and {} textures are sent again as they are drawn", meshes,
                 textures);
}

void GlRenderer::LoseContext() {
    if (!window_) return;
    // As a phone's system does: the context and every object in it go, a new one takes its
    // place, and the app hears of it through SDL_RENDER_DEVICE_RESET.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        spdlog::error("GL context lost and none can be made again: {}", SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
}

void GlRenderer::release() {
    if (!window_) return;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    for (void*& f : inFlight_)
        if (f) {
            glDeleteSync(static_cast<GLsync>(f));
            f = nullptr;
        }
    uiList_.reset();
    ui_.reset();
    scene_.reset();
    targets_.reset();
    res_.reset();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window_ = nullptr;
    context_ = nullptr;
}

std::string GlRenderer::glVersion() const {
    const auto* v = glGetString(GL_VERSION);
    return v ? reinterpret_cast<const char*>(v) : "";
}

// Returns whether the driver accepted a setting; the swap interval belongs to the current context.
bool GlRenderer::SetVSync(bool on) {
    if (!on) return SDL_GL_SetSwapInterval(0) == 0;
    // Adaptive first (late frames tear instead of halving the rate), then plain vsync.
    if (SDL_GL_SetSwapInterval(-1) == 0) return true;
    return SDL_GL_SetSwapInterval(1) == 0;
}

void GlRenderer::refreshSize() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (dw <= 0 || dh <= 0) return;
    Screen::SetSize(dw, dh);
    const Vec2 scale(ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f,
                     wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f);
    EventSystem::SetWindowScale(scale);
    // What of a full-screen window the display keeps for itself (a phone's system bars, a task
    // bar over it): the usable bounds, where SDL knows them. A window that is not full screen
    // is the player's to place.
    Insets hidden;
    SDL_Rect usable{};
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_, &wx, &wy);
    const int display = SDL_GetWindowDisplayIndex(window_);
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (full && display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        hidden.left = static_cast<float>(std::max(0, usable.x - wx)) * scale.x;
        hidden.top = static_cast<float>(std::max(0, usable.y - wy)) * scale.y;
        hidden.right = static_cast<float>(std::max(0, (wx + ww) - (usable.x + usable.w))) * scale.x;
        hidden.bottom = static_cast<float>(std::max(0, (wy + wh) - (usable.y + usable.h))) * scale.y;
    }
    SafeArea::SetDeviceInsets(hidden);
}

void GlRenderer::SetFullScreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    // The flags change only after SDL succeeds, so a failed switch leaves fullscreen_ matching the
    // window and the next toggle still asks for the right mode.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        spdlog::warn("window: fullscreen {} failed: {}", on ? "on" : "off", SDL_GetError());
        return;
    }
    fullscreen_ = on;
    Screen::SetFullScreenFlag(on);
    refreshSize();
}

void GlRenderer::SetWindowSize(int w, int h) {
    if (!window_) return;
    SDL_SetWindowSize(window_, w, h);
    refreshSize();
}

void GlRenderer::BeginFrame() {
    frameStart_ = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        SdlEvents::Dispatch(e);
        switch (e.type) {
            case SDL_QUIT:
                spdlog::info("window closed");
                Engine::instance().RequestQuit();
                break;
            case SDL_RENDER_DEVICE_RESET:
                contextLost();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) refreshSize();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) Engine::instance().RequestQuit();
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                      (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                    ToggleFullScreen();
                break;
            default:
                break;
        }
    }
}

float GlRenderer::MinViewScale(int windowHeight) {
    // Below about 540 lines the world looks soft on a window seen at a desktop's distance;
    // small windows never scale. A screen of 900 lines or more is a phone's dense one (or a
    // big monitor, where a GL this slow would hold nothing finer): 40 % of it still reads,
    // and the frame's pixels are what a slow GL's time goes on.
    const float h = static_cast<float>(std::max(windowHeight, 1));
    if (h >= 900.0f) return 0.4f;
    return std::clamp(540.0f / h, 0.6f, 1.0f);
}

void GlRenderer::Render(Scene& scene) {
    if (!window_ || !scene_) return;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    ++frame_;
    res_->SetFrame(frame_);
    stats_ = RenderStats{};
    const QualityLevel& q = QualitySettings::current();
    // The player's render scale wins; Auto follows the frame time toward the cap's budget.
    const float fixed = QualitySettings::renderScaleOverride();
    const float hi = q.renderScale, lo = std::min(hi, MinViewScale(Screen::height()));
    if (fixed > 0.0f) {
        viewScale_ = fixed;
        dynamic_.Reset(hi);
    } else {
        const int cap = Engine::instance().frameCap();
        const double budgetMs = 1000.0 / (cap > 0 && cap < 60 ? cap : 60);
        if (lastWorkMs_ < 0.0) dynamic_.Reset(startSlow_ ? lo : hi);
        viewScale_ = lastWorkMs_ < 0.0 ? dynamic_.scale() : dynamic_.Update(lastWorkMs_, budgetMs, lo, hi);
        viewScale_ = std::clamp(viewScale_, lo, hi);
    }
    targets_->Ensure(Screen::width(), Screen::height(), viewScale_, std::max(hi, viewScale_), q.msaaSamples, q.shadowMapSize,
                     keepFrames_);
    stats_.viewWidth = targets_->sceneWidth();
    stats_.viewHeight = targets_->sceneHeight();
    stats_.msaaSamples = targets_->samples();
    stats_.shadowMapSize = std::max(targets_->shadowSize(), 0);

    // The frame two before this one must be done before this one is sent: the driver works
    // on at most one frame while this one is queued, and swaps are paced by what it finishes.
    if (auto* f = static_cast<GLsync>(inFlight_[0])) {
        glClientWaitSync(f, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(2'000'000'000));
        glDeleteSync(f);
    }
    inFlight_[0] = inFlight_[1];
    inFlight_[1] = nullptr;

    // Everything the frame sends goes before its first draw (see GlSceneRenderer).
    BuildUiDrawList(scene, *uiList_);
    ui_->Upload(*uiList_, *res_);
    scene_->Render(&scene, *targets_, *res_, stats_);
    // The window's one pass: every pixel written by the graded view, then the interface.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::InvalidateAttachment(GL_COLOR);
    scene_->DrawToWindow(*targets_, stats_);
    ui_->Draw(*uiList_, targets_->windowWidth(), targets_->windowHeight(), *res_, stats_);
    targets_->KeepWindow();

    // A threaded driver runs whatever is still queued on the thread that swaps: hand it over.
    glFlush();
    SDL_GL_SwapWindow(window_);
    inFlight_[1] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    presented_ = std::chrono::steady_clock::now();
    lastWorkMs_ = frameStart_ != std::chrono::steady_clock::time_point{}
                      ? std::chrono::duration<double, std::milli>(presented_ - frameStart_).count()
                      : -1.0;

    if (frame_ % 300 == 0) {
        res_->Collect(frame_);
        // Asked now and then only: a threaded driver must finish its queue to answer.
        if (glErrorsLogged_ < 10)
            if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
                spdlog::error("GL error 0x{:x} by frame {}", err, frame_);
                ++glErrorsLogged_;
            }
    }
}

int GlRenderer::glErrors() {
    if (!window_) return glErrorsLogged_;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    int pending = 0;
    while (glGetError() != GL_NO_ERROR && pending < 100) ++pending;
    glErrorsLogged_ += pending;
    return glErrorsLogged_;
}

void GlRenderer::Finish() {
    if (window_) glFinish();
}

std::vector<std::uint8_t> GlRenderer::ReadFrame(int& w, int& h) {
    w = h = 0;
    if (!window_ || !targets_->kept()) return {};
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    auto px = targets_->ReadFrame();
    if (!px.empty()) {
        w = targets_->windowWidth();
        h = targets_->windowHeight();
    }
    return px;
}

bool GlRenderer::SaveScreenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    auto px = ReadFrame(w, h);
    if (px.empty()) {
        spdlog::error("screenshot: no frame kept (none drawn yet, or frames are not being kept)");
        return false;
    }
    if (!WritePng(file, w, h, px.data())) return false;
    spdlog::info("screenshot written to {} ({}x{})", file.string(), w, h);
    return true;
}

// Compiles into two temporary renderers, leaving the ones that draw untouched. The context is made
// current first because both their setup and their destruction need it.
bool GlRenderer::CheckShaders(gl::ShaderDialect dialect) {
    if (!window_) return false;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    gl::GlSceneRenderer s;
    gl::GlUiRenderer u;
    return s.Init(dialect) && u.Init(dialect);
}

void GlRenderer::Shutdown() {
    // The screenshot needs the window and targets, so it must precede release().
    if (!screenshotOnExit_.empty()) SaveScreenshot(screenshotOnExit_);
    release();
}

namespace Window {
bool IsOpen() {
    // Looks the renderer up on each call, so these functions do nothing, or report false, when the
    // engine has no GlRenderer module.
    auto* r = Engine::instance().module<GlRenderer>();
    return r && r->hasWindow();
}
void SetFullScreen(bool on) {
    if (auto* r = Engine::instance().module<GlRenderer>()) r->SetFullScreen(on);
}
void ToggleFullScreen() {
    if (auto* r = Engine::instance().module<GlRenderer>()) r->ToggleFullScreen();
}
}  // namespace Window

}  // namespace hm
