#pragma once
// The game in a window: the SDL2 window and its loop, drawing each runtime frame with the
// renderer, input from the mouse, fingers and keyboard, and sound on the audio device.
//
// The loop, once a displayed frame: events (input, resize, F11 full screen, F1 inspector, F2
// host traffic, close; pointer events go to the desktop host's overlay while it shows a card or
// a question), the real time since the last frame to the desktop host (a "UnityExit" it was
// asked for ends the run here, as closing does), one runtime frame of that time (at most
// kMaxFrameSeconds, so a stall does not fire a second of physics at once), the mixer's update,
// the draw with the host's overlay over the interface, the inspector, the swap (vsync unless
// turned off). Closing the window ends the run after the preference store's write of the last
// frame.

#include <filesystem>
#include <optional>

#include "app/app_options.hpp"
#include "app/cargo_game.hpp"

namespace app {

inline constexpr double kMaxFrameSeconds = 0.1;
/// The window's title: the game's name, as its menu shows it.
inline constexpr const char* kGameTitle = "货车运输";

/// Runs the game in a window (or, with a screenshot asked for and no display, offscreen).
/// With `--record FILE`, the session is written to FILE as a scenario when the window closes.
/// Exit codes as runCargoGame's.
[[nodiscard]] int runDesktop(const AppOptions& options);

/// The hooks that give runCargoGame this window: the game and autoplay in it.
[[nodiscard]] RunHooks windowHooks();

/// Autoplay in the window at real speed: each frame of the autoplay is drawn and shown, and no
/// frame comes sooner than its 1/60 s. Closing the window stops it (exit 1).
[[nodiscard]] int runAutoplayInWindow(const AppOptions& options, const RunHooks& hooks);

}  // namespace app
