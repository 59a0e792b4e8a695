#pragma once
// How the window's events meet the desktop host's overlay. While a card or the real-name question
// shows, it covers the game as an ad does on a phone: pointer presses act on it, keys do not
// reach the game, Escape (the phone's back button) closes a card that can be closed. The window's
// own keys (F1, F2, F11) and key releases still go through, so a key held when the card came up
// is let go in the game.

#include <SDL.h>
#include <glm/glm.hpp>

#include "app/desktop/desktop_host.hpp"
#include "platform/input/input.hpp"

namespace app {

/// Whether the overlay takes `e` (acting on it when it is a press). `drawable` is the drawable
/// size in pixels, `pixelsPerPoint` turns window points into drawable pixels.
[[nodiscard]] bool takenByHostOverlay(const SDL_Event& e, DesktopHost& host, glm::vec2 drawable,
                                      glm::vec2 pixelsPerPoint);

/// Lets go of every key the game sees held, for something that takes the keyboard from it.
void releaseHeldKeys(platform::Input& input);

}  // namespace app
