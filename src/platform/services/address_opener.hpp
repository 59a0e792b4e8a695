#pragma once
// Address openers: the desktop one hands the address to the system's opener program, a
// recording one keeps the requests (tests and headless runs). Both refuse the same addresses.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/core/log.hpp"
#include "platform/services/device_services.hpp"

namespace platform {

/// Why an address is refused, or nothing when it may be opened. Refused: the empty address, one
/// that starts with '-' (an opener would read it as an option), and one holding a control
/// character (bytes 0x00-0x1F and 0x7F), which no address needs and which could split a line.
[[nodiscard]] std::optional<std::string> addressRefusal(std::string_view address);

/// The log line for a refused address: the address quoted, control characters shown as \xNN.
[[nodiscard]] std::string addressRefusalLine(std::string_view address, std::string_view reason);

/// Starts the system's opener (xdg-open unless told otherwise) with the address as its one
/// argument, found on PATH and started directly, never through a shell. Does not wait for it:
/// finished openers are reaped on later calls and when this object goes.
class DesktopAddressOpener final : public AddressOpener {
public:
    /// Refusals and failures to start the opener go to `log` (standard error without one).
    explicit DesktopAddressOpener(std::shared_ptr<Log> log, std::string program = "xdg-open");
    ~DesktopAddressOpener() override;
    DesktopAddressOpener(const DesktopAddressOpener&) = delete;
    DesktopAddressOpener& operator=(const DesktopAddressOpener&) = delete;

    /// False (with one log line) when the address is refused or the opener cannot be started.
    bool open(std::string_view address) override;
    /// Collects openers that have finished, without waiting for the others.
    void reap();

private:
    std::shared_ptr<Log> log_;
    std::string program_;
    std::vector<pid_t> running_;
};

/// Keeps every request in order and opens nothing; refuses what the desktop opener refuses.
class RecordingAddressOpener final : public AddressOpener {
public:
    struct Request {
        std::string address;
        bool accepted = false;
    };
    /// Refusals go to `log` (standard error without one).
    explicit RecordingAddressOpener(std::shared_ptr<Log> log = nullptr) : log_(std::move(log)) {}
    bool open(std::string_view address) override;
    [[nodiscard]] const std::vector<Request>& requests() const { return requests_; }
    /// The accepted addresses in order.
    [[nodiscard]] std::vector<std::string> opened() const;

private:
    std::shared_ptr<Log> log_;
    std::vector<Request> requests_;
};

}  // namespace platform
