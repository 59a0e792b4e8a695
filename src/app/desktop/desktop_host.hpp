#pragma once
// The native host of the desktop: it does in the window what a phone's host does, in the manner
// of the test ads shown while an app is being developed. Its logic lives here, apart from any
// drawing, so a window-less run can play it: the window draws its state (desktop_host_overlay)
// and hands it the pointer's choices and the real time that passes.
//
// - Full-screen ads (every zero-argument show method): one shows at a time, later ones wait
//   behind it; an ad can be closed once it has shown for kAdCloseDelay seconds of real time.
// - "ShowVideo" (object, method, value): a reward video in the same line; after kVideoSeconds
//   of real time the host answers method on object with value, once, and the video ends.
//   Closing it earlier gives nothing.
// - "RealName": answered at once for a player kind chosen in advance (--player), otherwise a
//   question that waits for answerRealName. A minor gets "notAdult", an unregistered player
//   "notRealName", both on the limiter's object; an adult gets no answer.
// - "SetEmail", "SetMoreGame", "SetPolicy": answered at once from the settings.
// - "MoreGame", "Policy": open the settings' addresses through the address opener.
// - "UnityExit": asks the window to close, as quitting does.
// - Any other method, or a known one with another number of arguments: missing (HostCallError).
//
// Each call and each answer is one traffic line (the last kTrafficLines are kept) and one
// information line in the log.

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/desktop_host_settings.hpp"
#include "platform/services/native_host.hpp"

namespace platform {
class AddressOpener;
class Log;
}  // namespace platform

namespace app {

enum class PlayerKind { Adult, Minor, Unregistered };

/// "adult", "minor", "unregistered"; nullopt for anything else.
[[nodiscard]] std::optional<PlayerKind> parsePlayerKind(std::string_view text);

class DesktopHost final : public platform::NativeHost {
public:
    static constexpr double kAdCloseDelay = 1.0;  ///< seconds of real time
    static constexpr double kVideoSeconds = 5.0;  ///< seconds of real time
    static constexpr std::size_t kTrafficLines = 100;

    /// A full-screen moment: an ad or a reward video.
    struct Moment {
        enum class Kind { Ad, Video };
        Kind kind = Kind::Ad;
        std::string method;
        std::vector<std::string> args;  ///< a video's object, method and value
        double shownSeconds = 0;        ///< real time since it came on screen
    };

    struct TrafficLine {
        double seconds = 0;  ///< real time since the host was made
        std::string method;
        std::vector<std::string> args;
        std::string outcome;  ///< what the host did or answered, "unanswered: ..." when missing
        std::string shown;    ///< the line as logged and listed, made once when recorded
        [[nodiscard]] const std::string& text() const { return shown; }
        [[nodiscard]] std::string format() const;
    };

    /// `player`: the real-name check's answer chosen in advance; nullopt asks each time.
    /// `opener` may be null: the service pages then open nowhere (one traffic line says so).
    DesktopHost(DesktopHostSettings settings, std::optional<PlayerKind> player,
                std::shared_ptr<platform::Log> log,
                std::shared_ptr<platform::AddressOpener> opener);

    /// Where answers go from now on; answers made before are queued there at once, in order.
    void attach(platform::MessageQueue& queue);

    void call(std::string_view method, std::span<const std::string_view> args) override;

    /// Real time passes: the shown moment's clock runs, a video that reaches kVideoSeconds
    /// answers and ends, and the next moment comes on screen.
    void advance(double realSeconds);

    /// The moment on screen, or null.
    [[nodiscard]] const Moment* current() const;
    /// Moments waiting behind the one on screen.
    [[nodiscard]] std::size_t waiting() const;
    /// Whether the moment on screen can be closed now: an ad after kAdCloseDelay, a video always.
    [[nodiscard]] bool canClose() const;
    /// Closes the moment on screen when it can be; a video closed this way gives no reward.
    bool close();
    /// The seconds left of the video on screen (0 when none shows).
    [[nodiscard]] double videoSecondsLeft() const;

    /// Whether the real-name question is open.
    [[nodiscard]] bool realNameAsked() const { return realNameAsked_; }
    /// Answers the open real-name question; does nothing when none is open.
    void answerRealName(PlayerKind kind);

    /// Whether anything of the host is on screen (it then takes the pointer).
    [[nodiscard]] bool overlayShown() const { return current() || realNameAsked_; }
    /// Set by "UnityExit": the window closes as quitting does.
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

    [[nodiscard]] const std::deque<TrafficLine>& traffic() const { return traffic_; }
    [[nodiscard]] const DesktopHostSettings& settings() const { return settings_; }

private:
    struct Answer {
        std::string object, method;
        std::optional<std::string> value;
    };
    void record(std::string method, std::vector<std::string> args, std::string outcome);
    void answer(const std::string& method, std::vector<std::string> args, Answer a);
    void sendRealName(PlayerKind kind);
    void showNext();

    DesktopHostSettings settings_;
    std::optional<PlayerKind> player_;
    std::shared_ptr<platform::Log> log_;
    std::shared_ptr<platform::AddressOpener> opener_;
    platform::MessageQueue* queue_ = nullptr;
    std::vector<Answer> unsent_;  ///< answers made before attach
    std::deque<Moment> moments_;  ///< front: on screen
    bool realNameAsked_ = false;
    bool quitRequested_ = false;
    double now_ = 0;
    std::deque<TrafficLine> traffic_;
};

}  // namespace app
