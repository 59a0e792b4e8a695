#pragma once
// Recording a session as a scenario file that replays it (cargo-game --record). The recorder
// watches what the engine sees, not how a front end gets it: the changes queued on the runtime's
// input, the host's answers queued as messages, each frame's duration, the screen size, and
// which host methods a call found missing. Any front end that feeds a runtime can therefore be
// recorded; it only switches the recorder on before its first scene loads and finishes it at the
// end of the session.
//
// So that `cargo-game --headless --scenario FILE.scn` replays to the same state, the recorder
// gives the runtime what a scenario's world has: the scenario's random seed and a clock that
// runs with the frames from the device's time at the start (written as `clock`). The store's
// entries at the start are written as `pref-set` lines, and at the end the stored keys and the
// scene are written as expect- lines, so the replay checks itself.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/runtime.hpp"

namespace platform {
struct InputChange;
}

namespace tools {

class SessionRecorder final : public platform::SessionObserver {
public:
    /// Starts recording `runtime`, which has no scene loaded yet (the first load becomes the
    /// scenario's `start`). The runtime must outlive the recorder.
    explicit SessionRecorder(platform::Runtime& runtime);
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    /// The scenario of the session so far, ending with its expect- lines; recording goes on.
    [[nodiscard]] std::string scenario() const;
    /// Writes scenario() to `file`; throws std::runtime_error when it cannot be written.
    void write(const std::filesystem::path& file) const;

    void frameBegins(platform::Runtime& runtime) override;
    void frameEnded(platform::Runtime& runtime) override;
    void messageQueued(const std::string& objectName, const std::string& method,
                       const std::optional<std::string>& value) override;

    /// Called by the host the recorder puts between the runtime and the front end's host.
    void hostCalled(std::string_view method, bool implemented);

private:
    class RecordingHost;
    struct Step {
        std::vector<std::string> lines;  ///< what the frame's command must follow
        bool start = false;
        int buildIndex = -1;
    };

    void inputQueued(const platform::InputChange& change);
    /// The line of a change made outside a frame, or during one (which the next frame sees).
    void note(std::string line);
    void closeFrame();

    platform::Runtime& runtime_;
    std::vector<std::string> header_;  ///< clock, store entries, first screen and frame time
    std::vector<std::string> body_;
    std::optional<Step> open_;  ///< the frame running or last run, until the next one begins
    std::vector<std::string> incoming_;  ///< for the next frame
    /// Touches the window makes from the mouse beside its pointer events: the pointer lines
    /// replay the press, so these are left out (a replayed pointer makes no touch of its own).
    std::vector<int> mirroredTouches_;
    std::map<std::string, bool, std::less<>> implemented_;
    bool started_ = false;
    int repeatFrames_ = 0;  ///< frames not yet written, as one `frame N`
    double frameDuration_ = 1.0 / 60.0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

}  // namespace tools
