/*
 * Builds a runtime from the setup and then drives it frame by frame. The constructor refuses a bad
 * screen size before it registers the classes and moves the services and build list into the
 * runtime. The other methods work on that one runtime: a front end loads the first scene, then
 * repeats step, which also calls the answer source and the drawer when they are attached.
 */
#include "session/session.hpp"

#include <cmath>
#include <mutex>
#include <stdexcept>

#include "platform/audio/audio.hpp"
#include "platform/physics/camera.hpp"
#include "session/all_classes.hpp"

namespace session {

namespace {

/// Keeps the last error line the log receives, so a failed load can say why.
class LastErrorSink final : public platform::LogSink {
public:
    void write(platform::LogLevel level, std::string_view text) override {
        // Copies the text, as the view need not outlive the call; a later error replaces an
        // earlier one.
        if (level == platform::LogLevel::Error) last = text;
    }
    std::string last;
};

// Both sides must pass: 1 x 1 is accepted, 0 x 720 is not.
bool usableScreen(glm::ivec2 pixels) { return pixels.x >= 1 && pixels.y >= 1; }

}  // namespace

Session::Session(SessionSetup setup) {
    if (!usableScreen(setup.screen))
        throw std::invalid_argument("the screen must be at least 1 x 1 pixels, not " +
                                    std::to_string(setup.screen.x) + " x " +
                                    std::to_string(setup.screen.y));
    registerAllClassesOnce();
    runtime_ = std::make_unique<platform::Runtime>(std::move(setup.services));
    runtime_->setBuildList(std::move(setup.buildList));
    runtime_->setFrameDuration(setup.frameSeconds);
    (void)setScreenSize(setup.screen);
}

Session::~Session() = default;

bool Session::loadFirstScene(int buildIndex, std::string& error) {
    const std::filesystem::path* file = runtime_->buildList().at(buildIndex);
    if (!file) {
        error = "the build list has no scene with index " + std::to_string(buildIndex) +
                " (it holds " + std::to_string(runtime_->buildList().size()) + ")";
        return false;
    }
    auto errors = std::make_shared<LastErrorSink>();
    // Attached for this one load only, so an error logged earlier cannot be reported as its cause.
    runtime_->log().addSink(errors);
    const bool loaded = runtime_->loadSceneFileNow(*file, buildIndex);
    // The log drops the sink, but the local shared pointer keeps it alive for reading its last
    // line below.
    runtime_->log().removeSink(errors.get());
    if (!loaded)
        error = errors->last.empty() ? "scene " + file->string() + " did not load" : errors->last;
    return loaded;
}

bool Session::setScreenSize(glm::ivec2 pixels) {
    if (!usableScreen(pixels)) return false;
    return runtime_->setScreenSize(pixels.x, pixels.y);
}

glm::ivec2 Session::screenSize() const { return runtime_->screenSize(); }

void Session::setAudioOutput(std::unique_ptr<platform::AudioOutput> output) {
    platform::AudioMixer::of(*runtime_).setOutput(std::move(output));
}

void Session::step(double seconds) {
    // NaN and infinity fail the first test, zero and negatives the second; throwing here leaves
    // the stored frame length as it was.
    if (!std::isfinite(seconds) || seconds <= 0.0)
        throw std::invalid_argument("a frame lasts a positive number of seconds, not " +
                                    std::to_string(seconds));
    runtime_->setFrameDuration(seconds);
    step();
}

void Session::step() {
    platform::Runtime& rt = *runtime_;
    // 1. host answers that arrived outside the frame
    if (answers_) answers_->deliverAnswers(rt, rt.frameDuration());
    // 2. the runtime's frame
    rt.frame();
    // 3. the mixer, once a frame (made on first use where nothing played yet: a no-op then)
    if (auto* mixer = rt.findModule<platform::AudioMixer>()) mixer->update();
    // 4. drawing
    if (drawer_) drawer_->drawFrame(rt, screenSize());
}

}  // namespace session
