/*
 * Translates SDL events, one per call to handle, into queued calls on platform::Input, and returns
 * what an event asks of the window instead. Keys pass through engineKey. The held left button and
 * the fingers draw on one set of touch ids, remembered in mouseTouch_ and fingers_ from press to
 * release, so that later moves and the end reach the touch that was begun. cancelPointers ends
 * those touches early and forgets them, after which late events from the same fingers find no
 * entry.
 */
#include "app/desktop/sdl_input.hpp"

#include <algorithm>

namespace app {

using platform::Key;

std::optional<Key> engineKey(SDL_Keycode key) {
    struct Entry {
        SDL_Keycode sdl;
        Key key;
    };
    // Both Return and the keypad's Enter give Key::Return, so the engine cannot tell them apart.
    static constexpr Entry kTable[] = {
        {SDLK_ESCAPE, Key::Escape},   {SDLK_SPACE, Key::Space}, {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::Return}, {SDLK_UP, Key::Up},       {SDLK_DOWN, Key::Down},
        {SDLK_LEFT, Key::Left},       {SDLK_RIGHT, Key::Right},
    };
    for (const Entry& e : kTable)
        if (e.sdl == key) return e.key;
    // Works by offset, so Key::A to Key::Z and Key::Digit0 to Key::Digit9 must stay consecutive in
    // the enum: SDLK_c gives Key::A + 2.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (key - SDLK_0));
    return std::nullopt;
}

void SdlInput::cancelPointers(platform::Input& input) {
    const glm::vec2 away(-1.0e6f, -1.0e6f);
    if (mouseTouch_ >= 0) {
        input.queuePointerUp(away);
        input.queueTouchEnd(mouseTouch_, away);
        // With -1 set, the real button release that follows still queues a pointer up but no
        // second touch end.
        mouseTouch_ = -1;
    }
    for (const auto& f : fingers_) input.queueTouchEnd(f.second, away);
    fingers_.clear();
}

SdlInput::Request SdlInput::handle(const SDL_Event& e, platform::Input& input,
                                   glm::vec2 pixelsPerPoint, glm::vec2 drawable) {
    // Mouse positions come in window points: (100, 50) at 2 pixels per point is (200, 100).
    const auto mouseAt = [&](int x, int y) {
        return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * pixelsPerPoint;
    };
    switch (e.type) {
        case SDL_QUIT:
            return Request::Quit;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return Request::Resized;
            return Request::None;
        case SDL_KEYDOWN:
            // SDL repeats the key-down event while a key is held; without this a held F11 would
            // keep toggling fullscreen.
            if (e.key.repeat) return Request::None;
            if (e.key.keysym.sym == SDLK_F11) return Request::ToggleFullscreen;
            if (e.key.keysym.sym == SDLK_F1) return Request::ToggleInspector;
            if (e.key.keysym.sym == SDLK_F2) return Request::ToggleHostTraffic;
            if (auto k = engineKey(e.key.keysym.sym)) input.queueKeyDown(*k);
            return Request::None;
        case SDL_KEYUP:
            if (auto k = engineKey(e.key.keysym.sym)) input.queueKeyUp(*k);
            return Request::None;
        case SDL_MOUSEMOTION: {
            // SDL also reports a touch as mouse events under this id. The finger events below
            // handle it already, so taking both would count one press twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return Request::None;
            const glm::vec2 at = mouseAt(e.motion.x, e.motion.y);
            input.queuePointerMove(at);
            if (mouseTouch_ >= 0) input.queueTouchMove(mouseTouch_, at);
            return Request::None;
        }
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Request::None;
            const glm::vec2 at = mouseAt(e.button.x, e.button.y);
            input.queuePointerMove(at);
            input.queuePointerDown(at);
            // A second press without a release between keeps the running touch instead of
            // beginning another.
            if (mouseTouch_ < 0) {
                mouseTouch_ = 0;
                // Touch 0 unless a finger holds it.
                if (std::any_of(fingers_.begin(), fingers_.end(),
                                [](const auto& f) { return f.second == 0; }))
                    mouseTouch_ = input.unusedTouchId();
                input.queueTouchBegin(mouseTouch_, at, /*mirrorsPointer=*/true);
            }
            return Request::None;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Request::None;
            const glm::vec2 at = mouseAt(e.button.x, e.button.y);
            input.queuePointerUp(at);
            if (mouseTouch_ >= 0) input.queueTouchEnd(mouseTouch_, at);
            mouseTouch_ = -1;
            return Request::None;
        }
        case SDL_FINGERDOWN: {
            // Finger positions are fractions, so 0.5 on a drawable 1920 wide is 960;
            // pixelsPerPoint plays no part.
            const glm::vec2 at(e.tfinger.x * drawable.x, e.tfinger.y * drawable.y);
            int id = input.unusedTouchId();
            // Steps past ids held here: with the mouse on 0 and a finger on 1, a suggested 0
            // becomes 2.
            while (id == mouseTouch_ || std::any_of(fingers_.begin(), fingers_.end(),
                                                    [id](const auto& f) { return f.second == id; }))
                ++id;
            fingers_.emplace_back(e.tfinger.fingerId, id);
            input.queueTouchBegin(id, at);
            return Request::None;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) {
                return f.first == e.tfinger.fingerId;
            });
            // The finger was let go by cancelPointers, or its press never came through here.
            if (it == fingers_.end()) return Request::None;
            const glm::vec2 at(e.tfinger.x * drawable.x, e.tfinger.y * drawable.y);
            if (e.type == SDL_FINGERMOTION) {
                input.queueTouchMove(it->second, at);
            } else {
                input.queueTouchEnd(it->second, at);
                // Erasing invalidates `it`, so the touch end has to be queued first.
                fingers_.erase(it);
            }
            return Request::None;
        }
        default:
            return Request::None;
    }
}

}  // namespace app
