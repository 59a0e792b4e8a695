/*
 * Sorts each window event into taken by the overlay or left for the game, and acts on presses
 * along the way. Mouse and finger positions are both brought to drawable pixels, the space in
 * which hostOverlayPress() tests its controls.
 */
#include "app/desktop/host_overlay_input.hpp"

#include "app/desktop/desktop_host_overlay.hpp"

namespace app {

bool takenByHostOverlay(const SDL_Event& e, DesktopHost& host, glm::vec2 drawable,
                        glm::vec2 pixelsPerPoint) {
    if (!host.overlayShown()) return false;
    switch (e.type) {
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_F1:
                case SDLK_F2:
                case SDLK_F11:
                    return false;
                case SDLK_ESCAPE:
                    // Repeats are ignored so that holding Escape does not close one waiting card
                    // after another. The real-name question has no way out but an answer. The key
                    // is taken even when it closes nothing.
                    if (!e.key.repeat && !host.realNameAsked() && host.canClose())
                        applyHostOverlayAction(host, HostOverlayAction::Close);
                    return true;
                default:
                    return true;
            }
        case SDL_MOUSEBUTTONDOWN:
            // A mouse press that SDL made from a touch is taken but not acted on, since the finger
            // event covers it.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const glm::vec2 at = glm::vec2(e.button.x, e.button.y) * pixelsPerPoint;
                if (auto action = hostOverlayPress(host, drawable, at))
                    applyHostOverlayAction(host, *action);
            }
            return true;
        case SDL_FINGERDOWN:
            // Finger positions run from 0 to 1: (0.5, 0.25) on 1280 x 720 is pixel (640, 180).
            if (auto action = hostOverlayPress(host, drawable,
                                               glm::vec2(e.tfinger.x, e.tfinger.y) * drawable))
                applyHostOverlayAction(host, *action);
            return true;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return true;
        default:
            return false;
    }
}

void releaseHeldKeys(platform::Input& input) {
    for (std::size_t k = 0; k < platform::kKeyCount; ++k)
        if (input.keyHeld(static_cast<platform::Key>(k)))
            input.queueKeyUp(static_cast<platform::Key>(k));
}

}  // namespace app
