/*
 * Turns each host call into a full-screen moment, an immediate answer, an opened address, a
 * question, a request to quit, or an exception. Ads and videos share one line whose front is on
 * screen; advance runs that front's clock and ends a finished video, while close removes it at the
 * player's wish. Messages back to the game go through answer, which holds them until attach has
 * supplied a queue. Both calls and answers pass through record, which feeds the traffic list and
 * the log.
 */
#include "app/desktop/desktop_host.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/core/log.hpp"
#include "platform/services/device_services.hpp"

namespace app {

namespace {

/// Every zero-argument host method that shows a full-screen ad.
constexpr std::array<std::string_view, 21> kAdMethods = {
    "ShowADOnPlay",   "ShowADOnAnyWhere", "ShowTestNative", "ShowOPPO",     "ShowVIVO",
    "ShowADOnFinish", "ShowTestChaPing",  "ShowTestTable",  "ShowOV",       "ShowADOnSelectCar",
    "ShowADOnStart",  "ShowADOnSetting",  "ShowADOnPause",  "ShowADOnBack", "Show233",
    "ShowSanXing",    "ShowAD",           "ShowPause",      "ShowNext",     "ShowStart",
    "ShowMore"};

bool isAdMethod(std::string_view method) {
    return std::find(kAdMethods.begin(), kAdMethods.end(), method) != kAdMethods.end();
}

/// Frame times summed in floating point fall short of a round figure by a few ulps.
constexpr double kTimeSlack = 1e-9;

std::string inQuotes(std::string_view text) {
    std::string t;
    t.reserve(text.size() + 2);
    t.push_back('"');
    t.append(text);
    t.push_back('"');
    return t;
}

// A missing value and an empty one read differently: the first leaves out the "with" part, the
// second shows a pair of quotes.
std::string answerText(const std::string& object, const std::string& method,
                       const std::optional<std::string>& value) {
    std::string t = "answered " + method + " on " + object;
    if (value) t += " with " + inQuotes(*value);
    return t;
}

}  // namespace

// The match is exact, so "Adult" gives nullopt.
std::optional<PlayerKind> parsePlayerKind(std::string_view text) {
    if (text == "adult") return PlayerKind::Adult;
    if (text == "minor") return PlayerKind::Minor;
    if (text == "unregistered") return PlayerKind::Unregistered;
    return std::nullopt;
}

// At 12.5 s, a ShowVideo with arguments a and b and the outcome "video playing" reads: 12.50 s
// ShowVideo("a", "b") video playing. The time is padded to eight characters so that the lines
// align.
std::string DesktopHost::TrafficLine::format() const {
    char time[32];
    std::snprintf(time, sizeof time, "%8.2f s ", seconds);
    std::string t = time + method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) t += (i ? ", " : "") + inQuotes(args[i]);
    return t + ") " + outcome;
}

DesktopHost::DesktopHost(DesktopHostSettings settings, std::optional<PlayerKind> player,
                         std::shared_ptr<platform::Log> log,
                         std::shared_ptr<platform::AddressOpener> opener)
    : settings_(std::move(settings)),
      player_(player),
      log_(std::move(log)),
      opener_(std::move(opener)) {}

// Keeps a bare pointer, so the queue must live as long as answers can still be made.
void DesktopHost::attach(platform::MessageQueue& queue) {
    queue_ = &queue;
    for (Answer& a : unsent_)
        queue_->queueMessage(std::move(a.object), std::move(a.method), std::move(a.value));
    // Emptied so that a second attach does not send the same answers again.
    unsent_.clear();
}

void DesktopHost::record(std::string method, std::vector<std::string> args, std::string outcome) {
    TrafficLine line{now_, std::move(method), std::move(args), std::move(outcome), {}};
    // The text must be made before the next line, because text() returns this stored copy rather
    // than formatting afresh.
    line.shown = line.format();
    if (log_) log_->info("desktop host: " + line.text());
    traffic_.push_back(std::move(line));
    while (traffic_.size() > kTrafficLines) traffic_.pop_front();
}

// The outcome text is built while the answer is still whole; its strings are moved away only
// afterwards. Without a queue the answer waits in unsent_, in order.
void DesktopHost::answer(const std::string& method, std::vector<std::string> args, Answer a) {
    record(method, std::move(args), answerText(a.object, a.method, a.value));
    if (queue_)
        queue_->queueMessage(std::move(a.object), std::move(a.method), std::move(a.value));
    else
        unsent_.push_back(std::move(a));
}

// Matches on both name and argument count, so a known name with the wrong count falls through to
// the exception at the end. The arguments are copied first because a video keeps them long after
// the call returns.
void DesktopHost::call(std::string_view method, std::span<const std::string_view> argViews) {
    std::vector<std::string> args(argViews.begin(), argViews.end());
    const std::string name(method);
    if (args.empty() && isAdMethod(method)) {
        // The size is read after the push: 1 means this ad is alone and on screen at once, while 3
        // means two moments are ahead of it, logged as "waiting (2 behind the one on screen)".
        moments_.push_back(Moment{Moment::Kind::Ad, name, {}, 0});
        record(name, {},
               moments_.size() == 1 ? "shown"
                                    : "waiting (" + std::to_string(moments_.size() - 1) +
                                          " behind the one on screen)");
        return;
    }
    if (method == "ShowVideo" && args.size() == 3) {
        // The moment takes its own copy of the arguments, since record is then given the
        // originals.
        moments_.push_back(Moment{Moment::Kind::Video, name, args, 0});
        record(name, std::move(args), moments_.size() == 1 ? "video playing" : "video waiting");
        return;
    }
    if (args.size() == 3 &&
        (method == "SetEmail" || method == "SetMoreGame" || method == "SetPolicy")) {
        // The caller's third argument is the value sent back when the setting is on, and "-1" when
        // it is off. SetEmail ignores that argument and sends the configured address.
        std::string value = method == "SetEmail"      ? settings_.email
                            : method == "SetMoreGame" ? (settings_.moreGame ? args[2] : "-1")
                                                      : (settings_.policy ? args[2] : "-1");
        // The arguments are copied here, not moved, because the Answer beside them reads the same
        // vector and the order of evaluation is not fixed.
        answer(name, args, Answer{args[0], args[1], std::move(value)});
        return;
    }
    if (args.empty() && (method == "MoreGame" || method == "Policy")) {
        const std::string& address =
            method == "MoreGame" ? settings_.moreGameAddress : settings_.policyAddress;
        // A null opener counts as a failed opening; the call itself still succeeds.
        const bool opened = opener_ && opener_->open(address);
        record(name, {}, (opened ? "opened " : "not opened: ") + inQuotes(address));
        return;
    }
    if (args.empty() && method == "RealName") {
        if (player_) {
            sendRealName(*player_);
        } else {
            // Asking again while the question is open sets the same flag, so one choice by the
            // player settles both calls with one answer.
            realNameAsked_ = true;
            record(name, {}, "asking which kind of player this is");
        }
        return;
    }
    if (args.empty() && method == "UnityExit") {
        // Only raises a flag; the window's loop looks at it after advance and leaves there.
        quitRequested_ = true;
        record(name, {}, "closing the window");
        return;
    }
    // Recorded before the throw, so a refused call also shows in the traffic. The arguments are
    // moved away here, which is why the message counts argViews.
    record(name, std::move(args), "unanswered: the desktop host has no such method");
    throw platform::HostCallError("the desktop host has no method \"" + name + "\" with " +
                                  std::to_string(argViews.size()) + " arguments");
}

// The two answers carry no value at all, which is not the same as an empty one. An adult leaves
// only a traffic line.
void DesktopHost::sendRealName(PlayerKind kind) {
    switch (kind) {
        case PlayerKind::Adult:
            record("RealName", {}, "adult: no answer");
            break;
        case PlayerKind::Minor:
            answer("RealName", {}, Answer{settings_.limiterObject, "notAdult", std::nullopt});
            break;
        case PlayerKind::Unregistered:
            answer("RealName", {}, Answer{settings_.limiterObject, "notRealName", std::nullopt});
            break;
    }
}

void DesktopHost::answerRealName(PlayerKind kind) {
    if (!realNameAsked_) return;
    // Cleared before the answer goes out, so a second choice finds no open question and sends
    // nothing.
    realNameAsked_ = false;
    sendRealName(kind);
}

// The host's own time runs even with nothing on screen, as it stamps the traffic lines. Only the
// front moment ages, and at most one video ends per call: a step of 12 s finishes the first video
// and leaves the next at its start.
void DesktopHost::advance(double realSeconds) {
    now_ += realSeconds;
    if (moments_.empty()) return;
    Moment& m = moments_.front();
    m.shownSeconds += realSeconds;
    // Steps of 1/60 s may add up to a hair under 5 after 300 frames; the slack ends the video on
    // that frame rather than one later.
    if (m.kind == Moment::Kind::Video && m.shownSeconds >= kVideoSeconds - kTimeSlack) {
        // Taken out before the pop, which destroys what m refers to.
        Moment done = std::move(m);
        moments_.pop_front();
        answer(done.method, done.args, Answer{done.args[0], done.args[1], done.args[2]});
        showNext();
    }
}

void DesktopHost::showNext() {
    if (!moments_.empty()) moments_.front().shownSeconds = 0;
}

// The pointer holds until the front moment is removed, so do not keep it across advance or close.
const DesktopHost::Moment* DesktopHost::current() const {
    return moments_.empty() ? nullptr : &moments_.front();
}

std::size_t DesktopHost::waiting() const {
    // The empty case is handled apart because the size is unsigned and 0 - 1 would wrap to a huge
    // count.
    return moments_.empty() ? 0 : moments_.size() - 1;
}

bool DesktopHost::canClose() const {
    const Moment* m = current();
    return m && (m->kind == Moment::Kind::Video || m->shownSeconds >= kAdCloseDelay - kTimeSlack);
}

// Removes the front moment without queueing any answer, so the object named by a video hears
// nothing. An ad shown for 0.5 s is refused and stays.
bool DesktopHost::close() {
    if (!canClose()) return false;
    Moment closed = std::move(moments_.front());
    moments_.pop_front();
    record(closed.method, closed.args,
           closed.kind == Moment::Kind::Video ? "video closed early: no reward" : "closed");
    showNext();
    return true;
}

// A video shown for 3.2 s has 1.8 s left; an ad on screen gives 0, as an empty screen does.
double DesktopHost::videoSecondsLeft() const {
    const Moment* m = current();
    if (!m || m->kind != Moment::Kind::Video) return 0;
    return std::max(0.0, kVideoSeconds - m->shownSeconds);
}

}  // namespace app
