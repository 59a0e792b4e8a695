/*
 * Turns what a runtime reports while it plays into the text lines of a scenario. Input changes,
 * messages and host answers become lines that wait in incoming_ until frameBegins moves them into
 * the open step. frameEnded then closes that step into body_, where runs of quiet frames shrink to
 * one counted command. scenario() joins the header taken at construction, the body, the frames
 * still pending and the closing expectations. The constructor hooks the recorder into the runtime
 * and the destructor unhooks it.
 */
#include "tools/session_recorder.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "tools/scenario_commands.hpp"
#include "tools/scenario_world.hpp"
#include "platform/input/input.hpp"
#include "platform/services/device_clock.hpp"
#include "platform/services/native_host.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/services/random_source.hpp"

namespace tools {

namespace {

/// The shortest decimal that reads back as the same value, never in exponent form (scenario
/// numbers have none).
template <class F>
std::string decimal(F v) {
    char buffer[128];
    // The value keeps its own type: 0.1f prints as 0.1, but widened to double first it would print
    // as 0.10000000149011612.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    // A value whose fixed form needs more than the 128 characters of the buffer is written as 0.
    if (ec != std::errc{}) return "0";
    std::string s(buffer, end);
    return s == "-0" ? "0" : s;
}

std::string point(glm::vec2 p) {
    return decimal(p.x) + " " + decimal(p.y);
}

std::string changeLine(const platform::InputChange& c) {
    using K = platform::InputChange::Kind;
    switch (c.kind) {
        case K::KeyDown:
            return "key-down " + std::string(platform::keyName(c.key));
        case K::KeyUp:
            return "key-up " + std::string(platform::keyName(c.key));
        case K::TouchBegin:
            return "touch-begin " + std::to_string(c.id) + " " + point(c.position);
        case K::TouchMove:
            return "touch-move " + std::to_string(c.id) + " " + point(c.position);
        case K::TouchEnd:
            return "touch-end " + std::to_string(c.id) + " " + point(c.position);
        case K::PointerDown:
            return "pointer-down " + point(c.position);
        case K::PointerMove:
            return "pointer-move " + point(c.position);
        case K::PointerUp:
            return "pointer-up " + point(c.position);
        case K::PointerClick:
            return "pointer-click " + point(c.position);
    }
    // A kind without a case above becomes an empty line, so a new kind needs its own command here.
    return "";
}

std::string clockLine(const platform::LocalDateTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "clock %04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// Quotes a name only when it has to: a space would split it into two words, and an empty name
// would vanish from its line.
std::string word(std::string_view text) {
    bool plain = !text.empty();
    for (char c : text)
        plain = plain && c != ' ' && c != '#' && c != '"' && c != '\\' && c != '\n' && c != '\t';
    return plain ? std::string(text) : inQuotes(text);
}

}  // namespace

/// Between the runtime and the front end's host: tells the recorder which methods a call found.
class SessionRecorder::RecordingHost final : public platform::NativeHost {
public:
    RecordingHost(std::shared_ptr<platform::NativeHost> inner, SessionRecorder& recorder)
        : inner_(std::move(inner)), recorder_(recorder) {}
    // Passes the call on and reports how it went. A HostCallError is noted as a missing method and
    // thrown again, so the caller sees the failure it would see without the recorder; other
    // exceptions pass through unnoted.
    void call(std::string_view method, std::span<const std::string_view> args) override {
        try {
            // With no inner host, every method counts as missing, through the same catch below.
            if (!inner_) throw platform::HostCallError("no host");
            inner_->call(method, args);
        } catch (const platform::HostCallError&) {
            recorder_.hostCalled(method, false);
            throw;
        }
        recorder_.hostCalled(method, true);
    }
    [[nodiscard]] const std::shared_ptr<platform::NativeHost>& inner() const { return inner_; }

private:
    std::shared_ptr<platform::NativeHost> inner_;
    SessionRecorder& recorder_;
};

SessionRecorder::SessionRecorder(platform::Runtime& runtime) : runtime_(runtime) {
    // What a scenario's world gives its runtime: the scenario's random numbers, and a clock that
    // runs with the frames from where the device's clock stands now.
    runtime_.setRandom(std::make_shared<platform::StdRandomSource>(kScenarioRandomSeed));
    // The time must be read before setClock below replaces the clock it comes from.
    const platform::LocalDateTime now =
        runtime_.services().clock ? runtime_.clock().now() : platform::ScriptedClock().now();
    runtime_.setClock(std::make_shared<platform::ScriptedClock>(now));
    header_.push_back(clockLine(now));
    if (runtime_.services().preferences) {
        std::vector<std::string> keys = runtime_.preferences().keys();
        // Sorted so that the header does not depend on the order in which the store lists its
        // keys.
        std::sort(keys.begin(), keys.end());
        for (const std::string& key : keys)
            header_.push_back("pref-set " + word(key) + " " +
                              std::to_string(runtime_.preferences().getInt(key, 0)));
    }
    // Also the baseline that frameBegins compares with, so an unchanged size is not written again.
    const glm::ivec2 screen = runtime_.screenSize();
    screenWidth_ = screen.x;
    screenHeight_ = screen.y;
    header_.push_back("screen " + std::to_string(screenWidth_) + " " +
                      std::to_string(screenHeight_));
    runtime_.setHost(std::make_shared<RecordingHost>(runtime_.services().host, *this));
    platform::Input::of(runtime_).setObserver(
        [this](const platform::InputChange& c) { inputQueued(c); });
    runtime_.setSessionObserver(this);
}

// The runtime outlives the recorder, so everything that points back here has to go. The host is
// restored only if the recorder's wrapper is still in place; one set since then stays.
SessionRecorder::~SessionRecorder() {
    runtime_.setSessionObserver(nullptr);
    if (auto* input = runtime_.findModule<platform::Input>()) input->setObserver(nullptr);
    if (auto* host = dynamic_cast<RecordingHost*>(runtime_.services().host.get()))
        runtime_.setHost(host->inner());
}

// Drops touches that mirror the pointer. Only the begin is tested for the flag, so its id is
// remembered: after a mirrored begin with id 5, moves of 5 are skipped, and the end of 5 is
// skipped too but frees the id, so a later real touch 5 is recorded.
void SessionRecorder::inputQueued(const platform::InputChange& change) {
    using K = platform::InputChange::Kind;
    const bool touch = change.kind == K::TouchBegin || change.kind == K::TouchMove || change.kind == K::TouchEnd;
    if (touch) {
        const auto mirrored = std::find(mirroredTouches_.begin(), mirroredTouches_.end(), change.id);
        if (change.kind == K::TouchBegin && change.mirrorsPointer) {
            if (mirrored == mirroredTouches_.end()) mirroredTouches_.push_back(change.id);
            return;
        }
        if (mirrored != mirroredTouches_.end()) {
            if (change.kind == K::TouchEnd) mirroredTouches_.erase(mirrored);
            return;
        }
    }
    note(changeLine(change));
}

void SessionRecorder::messageQueued(const std::string& objectName, const std::string& method,
                                    const std::optional<std::string>& value) {
    std::string line = "host-send ";
    line += word(objectName);
    line += ' ';
    line += word(method);
    // A missing value adds no word, while an empty one still adds a quoted word, which keeps the
    // two apart.
    if (value) {
        line += ' ';
        line += inQuotes(*value);
    }
    note(std::move(line));
}

void SessionRecorder::note(std::string line) {
    // Whether queued between frames or during one, the next frame is the first to see it.
    incoming_.push_back(std::move(line));
}

// Writes a line only when a method's answer changes. An unseen method is taken as implemented, so
// a first success writes nothing, a first failure writes host-missing, and a later success writes
// host-implements.
void SessionRecorder::hostCalled(std::string_view method, bool implemented) {
    auto it = implemented_.find(method);
    const bool known = it == implemented_.end() ? true : it->second;
    if (known == implemented) return;
    implemented_[std::string(method)] = implemented;
    std::string line = (implemented ? "host-implements " : "host-missing ") + word(method);
    // The replay's host must answer so before the command in which the call was made.
    if (open_ && runtime_.inFrame())
        open_->lines.push_back(std::move(line));
    else
        incoming_.push_back(std::move(line));
}

void SessionRecorder::frameBegins(platform::Runtime& runtime) {
    Step step;
    // frameDuration_ starts at 1/60, so a session running at that rate gets no frame-time line; a
    // change to 0.02 writes "frame-time 0.02".
    if (runtime.frameDuration() != frameDuration_) {
        frameDuration_ = runtime.frameDuration();
        step.lines.push_back("frame-time " + decimal(frameDuration_));
    }
    const glm::ivec2 screen = runtime.screenSize();
    if (screen.x != screenWidth_ || screen.y != screenHeight_) {
        screenWidth_ = screen.x;
        screenHeight_ = screen.y;
        step.lines.push_back("screen " + std::to_string(screenWidth_) + " " +
                             std::to_string(screenHeight_));
    }
    // Queued lines follow the frame time and screen size, so those are already set when the input
    // is replayed.
    step.lines.insert(step.lines.end(), incoming_.begin(), incoming_.end());
    incoming_.clear();
    if (!started_) {
        started_ = true;
        step.start = true;
        step.buildIndex = runtime.activeScene().buildIndex;
    }
    open_ = std::move(step);
}

void SessionRecorder::frameEnded(platform::Runtime&) {
    closeFrame();
}

// Example: a frame with a key line, two quiet frames, then another frame with a key line. The
// first leaves repeatFrames_ at 1, the quiet ones raise it to 3, and the last writes "frame 3"
// before its own line and sets the count back to 1.
void SessionRecorder::closeFrame() {
    if (!open_) return;
    Step step = std::move(*open_);
    open_.reset();
    if (!step.start && step.lines.empty()) {
        ++repeatFrames_;
        return;
    }
    // Pending frames ran before this step's lines, so they must be written first.
    if (repeatFrames_ > 0)
        body_.push_back(repeatFrames_ == 1 ? "frame" : "frame " + std::to_string(repeatFrames_));
    repeatFrames_ = 0;
    body_.insert(body_.end(), step.lines.begin(), step.lines.end());
    // The start command stands for the first frame itself, so the count stays 0. A first scene
    // with a negative build index gets no start and counts as an ordinary frame.
    if (step.start && step.buildIndex >= 0)
        body_.push_back("start " + std::to_string(step.buildIndex));
    else
        repeatFrames_ = 1;  // this frame opens a `frame N` that the quiet frames after it extend
}

std::string SessionRecorder::scenario() const {
    std::string out =
        "# A recorded session: replay it with cargo-game --headless --scenario FILE\n";
    for (const std::string& l : header_) out += l + "\n";
    for (const std::string& l : body_) out += l + "\n";
    // The pending count is written but not reset, so recording can go on. Lines of a frame that
    // has not ended yet are not in the text.
    if (repeatFrames_ > 0)
        out += (repeatFrames_ == 1 ? "frame" : "frame " + std::to_string(repeatFrames_)) + "\n";
    out += "# The state the session ended in\n";
    if (runtime_.services().preferences) {
        std::vector<std::string> keys = runtime_.preferences().keys();
        std::sort(keys.begin(), keys.end());
        for (const std::string& key : keys)
            out += "expect-pref " + word(key) + " " +
                   std::to_string(runtime_.preferences().getInt(key, 0)) + "\n";
    }
    out += "expect-scene " + std::to_string(runtime_.activeScene().buildIndex) + "\n";
    return out;
}

void SessionRecorder::write(const std::filesystem::path& file) const {
    // Binary mode keeps the line ends as \n on every platform; an existing file is replaced.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << scenario();
    // Flushing first brings buffered write errors into the check below, which also catches a
    // failed open.
    out.flush();
    if (!out) throw std::runtime_error("cannot write the recording " + file.string());
}

}  // namespace tools
