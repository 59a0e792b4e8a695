#pragma once
// One game session: the runtime with its services and build list, the screen it draws on, its
// first scene, and the one frame step every front end drives. Front ends (the window, the plain
// headless run, the scenario runner, autoplay, the scene checker, the phone bridge) feed input,
// time and host answers in and attach a drawer and an audio output; none of them orders a frame.
//
// One step (step()):
//   1. the host's answers that arrived outside the frame are delivered (the answer source);
//   2. the runtime's frame, `seconds` long;
//   3. the mixer catches up with the frame (live outputs hear volume and pause changes at once);
//   4. the attached drawer draws the frame at the session's screen size.
//
// The answer source and the drawer are not owned: the front end keeps them alive while they are
// attached. The session owns the runtime; the services it holds live as long as they are shared.

#include <glm/vec2.hpp>

#include <memory>
#include <string>

#include "platform/scene/runtime.hpp"

namespace platform {
class AudioOutput;
}

namespace session {

/// Draws a session's frame: the renderer of a window, of an offscreen picture or of the app's
/// GL context.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    /// Draws the runtime's current frame at `screen` pixels (the session's screen size).
    virtual void drawFrame(platform::Runtime& runtime, glm::ivec2 screen) = 0;
};

/// Host answers that arrive outside a frame: from another thread, or from a host of the front
/// end's own with a clock of its own (the desktop host's countdowns).
class AnswerSource {
public:
    virtual ~AnswerSource() = default;
    /// Hands what arrived since the last frame to the runtime (as queued messages) before a
    /// frame of `seconds` runs.
    virtual void deliverAnswers(platform::Runtime& runtime, double seconds) = 0;
};

struct SessionSetup {
    platform::Services services;
    platform::BuildList buildList;
    /// Pixels; both at least 1.
    glm::ivec2 screen{1280, 720};
    /// The length of a frame that step() runs without one given, seconds.
    double frameSeconds = 1.0 / 60.0;
};

class Session {
public:
    /// Registers every component class of the game (once a process) and builds the runtime.
    /// Throws std::invalid_argument for a screen smaller than 1 x 1 pixels.
    explicit Session(SessionSetup setup);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] platform::Runtime& runtime() { return *runtime_; }
    [[nodiscard]] const platform::Runtime& runtime() const { return *runtime_; }

    /// Loads build index `buildIndex` now, outside a frame, as the first scene. On failure
    /// returns false with the reason in `error` (the runtime's log has the loader's own line).
    [[nodiscard]] bool loadFirstScene(int buildIndex, std::string& error);

    /// The screen the runtime's cameras and interface layers lay out on from the next frame;
    /// false, and nothing changes, for a size smaller than 1 x 1.
    bool setScreenSize(glm::ivec2 pixels);
    [[nodiscard]] glm::ivec2 screenSize() const;

    void setAnswerSource(AnswerSource* source) { answers_ = source; }
    /// nullptr detaches the drawer: frames run without drawing.
    void attachDrawer(FrameDrawer* drawer) { drawer_ = drawer; }
    [[nodiscard]] FrameDrawer* drawer() const { return drawer_; }
    /// Where the runtime's sound goes from now on; voices sounding move to it where they are.
    void setAudioOutput(std::unique_ptr<platform::AudioOutput> output);

    /// One frame of `seconds` of real time (positive and finite; the frame length stays for the
    /// frames after it), in the order above.
    void step(double seconds);
    /// One frame of the current frame length.
    void step();

private:
    std::unique_ptr<platform::Runtime> runtime_;
    AnswerSource* answers_ = nullptr;
    FrameDrawer* drawer_ = nullptr;
};

}  // namespace session
