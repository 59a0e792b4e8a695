#pragma once
// SDL events as the engine's input: the left mouse button is the pointer and touch 0 (a touch
// that mirrors the pointer, so the interface counts its press once), fingers are touches, and
// keys go through one table to the engine's keys. Positions are turned from window points into
// drawable pixels, the screen the runtime lays out in.

#include <optional>
#include <utility>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "platform/input/input.hpp"

namespace app {

/// The engine's key for an SDL key; nullopt for keys the engine does not know.
[[nodiscard]] std::optional<platform::Key> engineKey(SDL_Keycode key);

class SdlInput {
public:
    /// What an event asks of the window beyond input.
    enum class Request { None, Quit, ToggleFullscreen, ToggleInspector, ToggleHostTraffic, Resized };

    /// Feeds one event to `input`. `pixelsPerPoint` turns window points into drawable pixels;
    /// `drawable` is the drawable size (finger positions come as fractions of it).
    Request handle(const SDL_Event& event, platform::Input& input, glm::vec2 pixelsPerPoint,
                   glm::vec2 drawable);

    /// Lets go of the held left button and of every finger without a click: they are released
    /// off the screen, where no control is. For something that covers the game and takes the
    /// pointer (the desktop host's cards), so no press is left held under it.
    void cancelPointers(platform::Input& input);

private:
    int mouseTouch_ = -1;  ///< the touch id the held left button uses, -1 when up
    std::vector<std::pair<SDL_FingerID, int>> fingers_;
};

}  // namespace app
