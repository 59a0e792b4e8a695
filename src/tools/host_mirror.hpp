#pragma once
// Hosts that watch the host traffic of a run beside the host that answers it: the Java host of a
// scenario played inside the JVM, and the trace file of --host-trace.

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/services/native_host.hpp"

namespace tools {

/// Hands every call to `primary`, which decides whether it succeeds (its HostCallError goes on
/// to the caller), after showing it to each mirror, whose own failures are ignored.
class MirroredNativeHost final : public platform::NativeHost {
public:
    MirroredNativeHost(std::shared_ptr<platform::NativeHost> primary,
                       std::vector<std::shared_ptr<platform::NativeHost>> mirrors);
    void call(std::string_view method, std::span<const std::string_view> args) override;

private:
    std::shared_ptr<platform::NativeHost> primary_;
    std::vector<std::shared_ptr<platform::NativeHost>> mirrors_;
};

/// `primary` itself when there are no mirrors, else a MirroredNativeHost around it.
[[nodiscard]] std::shared_ptr<platform::NativeHost> withMirrors(
    std::shared_ptr<platform::NativeHost> primary,
    const std::vector<std::shared_ptr<platform::NativeHost>>& mirrors);

/// Writes one line per call, as a scenario's expect-host line would check it: the method, then
/// each argument in quotes with the scenario escapes (`ShowVideo "QK_RewardManager"
/// "RewardCallBack" ""`). Every line is flushed, so a run that ends abruptly keeps its trace.
/// Every call succeeds.
class HostTraceFile final : public platform::NativeHost {
public:
    /// Creates or truncates `file`; throws std::runtime_error when it cannot be written.
    explicit HostTraceFile(const std::filesystem::path& file);
    void call(std::string_view method, std::span<const std::string_view> args) override;

private:
    std::ofstream out_;
};

}  // namespace tools
