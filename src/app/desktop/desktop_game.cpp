#include "app/desktop/desktop_game.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include <SDL.h>

#include "tools/autoplay.hpp"
#include "app/desktop/debug_inspector.hpp"
#include "app/desktop/desktop_host.hpp"
#include "app/desktop/desktop_host_overlay.hpp"
#include "app/desktop/gl_window.hpp"
#include "app/desktop/host_overlay_input.hpp"
#include "app/desktop/sdl_audio_output.hpp"
#include "app/desktop/sdl_input.hpp"
#include "app/run_setup.hpp"
#include "app/tool_modes.hpp"
#include "platform/audio/audio.hpp"
#include "platform/input/input.hpp"
#include "session/session.hpp"
#include "session/session_services.hpp"
#include "tools/session_recorder.hpp"
#include "platform/services/address_opener.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/services/sqlite_preference_store.hpp"
#include "render/renderer.hpp"

namespace app {

namespace {

/// The window and a renderer in its context; false, with one line, when either cannot be made.
bool openWindow(const GlWindowOptions& options, std::unique_ptr<GlWindow>& window,
                std::unique_ptr<render::Renderer>& renderer) {
    try {
        window = std::make_unique<GlWindow>(options);
        renderer = std::make_unique<render::Renderer>(render::ShaderTarget::Desktop33);
        return true;
    } catch (const std::exception& e) {
        renderer.reset();  // before the context it was made in
        window.reset();
        std::cerr << "cargo-game: cannot open the game's window: " << e.what() << "\n";
        return false;
    }
}

/// The session's sound goes to the audio device; where none opens, it plays silently and says so.
void hearThroughAudioDevice(session::Session& game) {
    std::string error;
    if (auto output = SdlAudioOutput::open(error))
        game.setAudioOutput(std::move(output));
    else
        game.runtime().log().info("audio: no output device opens (" + error +
                                  "); the game plays silently");
}

/// The desktop host's countdowns (cards, videos, answers due) move on with the frame's time.
class DesktopHostClock final : public session::AnswerSource {
public:
    explicit DesktopHostClock(DesktopHost& host) : host_(host) {}
    void deliverAnswers(platform::Runtime&, double seconds) override { host_.advance(seconds); }

private:
    DesktopHost& host_;
};

/// The window's picture of a frame: the scene and its interface, the host's overlay over them
/// and the inspector where it shows.
class WindowDrawer final : public session::FrameDrawer {
public:
    WindowDrawer(render::Renderer& renderer, const DesktopHost* host)
        : renderer_(renderer), host_(host) {}
    void drawFrame(platform::Runtime& runtime, glm::ivec2 screen) override {
        if (host_) fillHostOverlay(*host_, glm::vec2(screen), trafficShown, overlay_);
        renderer_.draw(runtime, screen, host_ ? &overlay_ : nullptr);
        if (inspector) inspector->draw(runtime, runtime.frameDuration());
    }
    bool trafficShown = false;             ///< F2: the host traffic list
    DebugInspector* inspector = nullptr;   ///< drawn when set (F1)

private:
    render::Renderer& renderer_;
    const DesktopHost* host_;
    render::Overlay overlay_;  // refilled each frame, its storage kept
};

bool haveDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int runDesktop(const AppOptions& options) {
    std::optional<platform::BuildList> buildList = readBuildList(options, std::cerr);
    if (!buildList) return 2;
    const std::shared_ptr<platform::LogSink> sinks[] = {
        std::make_shared<platform::StderrLogSink>()};
    session::SessionSetup setup;
    std::shared_ptr<DesktopHost> host;
    try {
        setup.services = runServices(options, session::makeLog(sinks));
        host = std::make_shared<DesktopHost>(
            loadDesktopHostSettings(
                options.hostConfig ? *options.hostConfig : defaultDesktopHostSettingsPath(),
                *setup.services.log),
            options.player ? parsePlayerKind(*options.player) : std::nullopt, setup.services.log,
            std::make_shared<platform::DesktopAddressOpener>(setup.services.log));
        setup.services.host = host;
    } catch (const std::exception& e) {
        std::cerr << "cargo-game: " << e.what() << "\n";
        return 1;
    }

    const bool screenshot = options.screenshot.has_value();
    GlWindowOptions windowOptions;
    windowOptions.title = kGameTitle;
    windowOptions.size = options.windowSize;
    windowOptions.vsync = options.vsync && !screenshot;
    windowOptions.offscreen = screenshot && !haveDisplay();
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<render::Renderer> renderer;
    if (!openWindow(windowOptions, window, renderer)) return 1;

    glm::ivec2 size = window->drawableSize();
    setup.buildList = std::move(*buildList);
    setup.screen = glm::max(size, glm::ivec2(1));
    // A screenshot is of frames of 1/60 s each, so it shows the same moment on any machine.
    setup.frameSeconds = 1.0 / 60.0;
    auto game = std::make_unique<session::Session>(std::move(setup));
    platform::Runtime& runtime = game->runtime();
    host->attach(runtime);
    DesktopHostClock hostClock(*host);
    game->setAnswerSource(&hostClock);
    WindowDrawer drawer(*renderer, host.get());
    game->attachDrawer(&drawer);
    // Switched on before the first scene loads, which becomes the recording's start.
    std::optional<tools::SessionRecorder> recorder;
    if (options.record) recorder.emplace(runtime);
    if (!screenshot) hearThroughAudioDevice(*game);
    {
        std::string error;
        if (!game->loadFirstScene(0, error)) {
            std::cerr << "cargo-game: " << error << "\n";
            game.reset();
            renderer.reset();
            return 1;
        }
    }

    platform::Input& input = platform::Input::of(runtime);
    SdlInput events;
    std::unique_ptr<DebugInspector> inspector;  // made on the first F1: nothing costs while off
    bool overlayWasShown = false;  // a card or question came up: presses under it are let go
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    int drawn = 0;
    bool running = true;
    int status = 0;
    while (running) {
        int windowW = 0, windowH = 0;
        SDL_GetWindowSize(window->window(), &windowW, &windowH);
        const glm::vec2 pixelsPerPoint(static_cast<float>(size.x) / std::max(windowW, 1),
                                       static_cast<float>(size.y) / std::max(windowH, 1));
        if (host->overlayShown() && !overlayWasShown) {
            events.cancelPointers(input);
            releaseHeldKeys(input);
        }
        overlayWasShown = host->overlayShown();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (drawer.inspector && inspector->handle(e)) continue;
            if (takenByHostOverlay(e, *host, glm::vec2(size), pixelsPerPoint)) continue;
            switch (events.handle(e, input, pixelsPerPoint, glm::vec2(size))) {
                case SdlInput::Request::Quit:
                    running = false;
                    break;
                case SdlInput::Request::ToggleFullscreen:
                    window->setFullscreen(!window->fullscreen());
                    break;
                case SdlInput::Request::ToggleInspector:
                    if (!inspector) inspector = std::make_unique<DebugInspector>(*window);
                    drawer.inspector = drawer.inspector ? nullptr : inspector.get();
                    break;
                case SdlInput::Request::ToggleHostTraffic:
                    drawer.trafficShown = !drawer.trafficShown;
                    break;
                case SdlInput::Request::Resized:
                case SdlInput::Request::None:
                    break;
            }
        }
        if (!running) break;
        // A resize is a new screen for cameras and interface layers from this frame on.
        if (const glm::ivec2 now = window->drawableSize(); now != size && now.x > 0 && now.y > 0) {
            size = now;
            game->setScreenSize(size);
        }

        const Uint64 tick = SDL_GetPerformanceCounter();
        const double seconds = static_cast<double>(tick - last) / static_cast<double>(frequency);
        last = tick;
        // a stall does not fire a second of physics at once
        game->step(screenshot ? 1.0 / 60.0 : std::clamp(seconds, 1e-4, kMaxFrameSeconds));
        // "UnityExit" asked for (by the frame or the host's countdowns): the run ends here
        if (host->quitRequested()) break;
        if (screenshot && ++drawn >= std::max(options.frames, 1)) {
            const render::RgbaImage picture = render::Renderer::readPixels(size);
            if (!render::writePng(*options.screenshot, picture)) {
                std::cerr << "cargo-game: cannot write " << options.screenshot->string() << "\n";
                status = 1;
            }
            break;
        }
        window->swap();
    }
    game->attachDrawer(nullptr);
    runtime.preferences().commitFrame();
    if (recorder) {
        try {
            recorder->write(*options.record);
            std::cerr << "cargo-game: the session is recorded in " << options.record->string()
                      << "\n";
        } catch (const std::exception& e) {
            std::cerr << "cargo-game: " << e.what() << "\n";
            status = 1;
        }
        recorder.reset();
    }
    inspector.reset();
    game.reset();  // the renderer's caches of the runtime go with the context below
    renderer.reset();
    return status;
}

namespace {
/// Thrown by the window's frame runner when the player closes the window during autoplay; it
/// leaves the autoplay between two frames.
struct WindowClosed {};
}  // namespace

int runAutoplayInWindow(const AppOptions& options, const RunHooks& hooks) {
    GlWindowOptions windowOptions;
    windowOptions.title = kGameTitle;
    windowOptions.size = options.windowSize;
    windowOptions.vsync = options.vsync;
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<render::Renderer> renderer;
    if (!openWindow(windowOptions, window, renderer)) return 1;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 due = SDL_GetPerformanceCounter();
    // Autoplay's frames are 1/60 s of game time each; shown no faster than that, it plays at
    // the speed a player sees. Input from the window is left out: autoplay is the player. Each
    // runtime it plays in is heard through the audio device, as the game's own window is.
    const session::Session* heard = nullptr;
    WindowDrawer drawer(*renderer, nullptr);
    const tools::FrameRunner inWindow = [&](session::Session& game) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) throw WindowClosed{};
        if (heard != &game) {
            heard = &game;
            hearThroughAudioDevice(game);
        }
        const glm::ivec2 size = window->drawableSize();
        if (size.x > 0 && size.y > 0) (void)game.setScreenSize(size);
        game.attachDrawer(&drawer);
        game.step();
        game.attachDrawer(nullptr);
        window->swap();
        due += frequency / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < due)
            SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
        else if (now - due > frequency / 10)
            due = now;  // a stall does not make the next frames race to catch up
    };
    int status = 1;
    try {
        status = tools::runAutoplay(autoplayRun(options, hooks), std::cout, std::cerr, inWindow);
    } catch (const WindowClosed&) {
        std::cerr << "cargo-game: autoplay stopped: the window was closed\n";
    }
    renderer.reset();
    return status;
}

RunHooks windowHooks() {
    RunHooks hooks;
    hooks.window = runDesktop;
    hooks.autoplayInWindow = runAutoplayInWindow;
    return hooks;
}

}  // namespace app
