#pragma once
// What the game does when the app goes to the background and comes back: every sound that is
// playing is held where it is, those that ignore the game's own global pause (the background
// music) included, and the preference store is made durable at once, since the system may end a
// background app without warning. Coming back plays exactly the sounds that were held, from
// where they were, unless the game has stopped or paused one since. Game thread only.

#include <vector>

#include "platform/core/handle.hpp"

namespace platform {
class Runtime;
}

namespace jni {

class BackgroundHold {
public:
    /// Holds the sounds and saves the store; nothing more when already held.
    void hold(platform::Runtime& runtime);
    /// Plays the held sounds on; nothing when nothing is held.
    void release(platform::Runtime& runtime);
    [[nodiscard]] bool held() const { return held_; }

private:
    bool held_ = false;
    std::vector<platform::ComponentHandle> sources_;  ///< the audio sources it paused
};

}  // namespace jni
