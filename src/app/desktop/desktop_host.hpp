#pragma once
// The native host of the desktop: there is no Android activity, so every call fails as it does
// off a device, but each is recorded, so the debug inspector can list the calls so far.

#include <string>
#include <vector>

#include "platform/services/native_host.hpp"

namespace app {

class DesktopHost final : public platform::NativeHost {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };
    void call(std::string_view method, std::span<const std::string_view> args) override;
    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
};

}  // namespace app
