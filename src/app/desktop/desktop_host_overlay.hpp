#pragma once
// What the desktop host shows over the game, laid out for a screen size and drawn by the
// renderer over every interface layer: the ad card (the method's name, a close control usable
// after a second, how many ads wait), the reward video's countdown, the real-name question, and
// on F2 the host traffic list. None of it is a scene object. While a card or the question shows,
// it takes the pointer: presses go to it and never to the game.

#include <optional>

#include <glm/glm.hpp>

#include "app/desktop/desktop_host.hpp"
#include "render/overlay.hpp"

namespace app {

enum class HostOverlayAction { None, Close, Adult, Minor, Unregistered };

/// The overlay for the host's state on a screen of `screen` pixels; `traffic` adds the list.
[[nodiscard]] render::Overlay hostOverlay(const DesktopHost& host, glm::vec2 screen, bool traffic);

/// The same into `out`, whose items (and their texts' storage) are reused: the window keeps one
/// and refills it each frame, so an overlay that stays on screen costs no heap work per frame.
void fillHostOverlay(const DesktopHost& host, glm::vec2 screen, bool traffic,
                     render::Overlay& out);

/// What a press at `point` (screen pixels) does: nullopt when nothing of the host takes the
/// pointer (the game gets the press), None for a press on the overlay away from its controls.
/// The close control counts only once the card can be closed.
[[nodiscard]] std::optional<HostOverlayAction> hostOverlayPress(const DesktopHost& host,
                                                                glm::vec2 screen, glm::vec2 point);

/// Carries the action out on the host.
void applyHostOverlayAction(DesktopHost& host, HostOverlayAction action);

}  // namespace app
