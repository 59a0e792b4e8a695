/*
 * Passes each host call to the watching hosts and then to the host that answers it, and writes
 * calls as text lines. withMirrors adds the wrapper only when something watches; a HostTraceFile
 * is itself a host, so it can serve as a mirror.
 */
#include "tools/host_mirror.hpp"

#include <stdexcept>

#include "tools/scenario_commands.hpp"

namespace tools {

MirroredNativeHost::MirroredNativeHost(std::shared_ptr<platform::NativeHost> primary,
                                       std::vector<std::shared_ptr<platform::NativeHost>> mirrors)
    : primary_(std::move(primary)), mirrors_(std::move(mirrors)) {}

void MirroredNativeHost::call(std::string_view method, std::span<const std::string_view> args) {
    for (const auto& mirror : mirrors_) {
        // Only HostCallError is swallowed; another exception from a mirror leaves this method
        // before the primary is called.
        try {
            mirror->call(method, args);
        } catch (const platform::HostCallError&) {
            // A watcher lacking the method changes nothing: the primary host decides.
        }
    }
    // Comes last, so the mirrors have seen the call even when this throws.
    primary_->call(method, args);
}

std::shared_ptr<platform::NativeHost> withMirrors(
    std::shared_ptr<platform::NativeHost> primary,
    const std::vector<std::shared_ptr<platform::NativeHost>>& mirrors) {
    if (mirrors.empty()) return primary;
    return std::make_shared<MirroredNativeHost>(std::move(primary), mirrors);
}

HostTraceFile::HostTraceFile(const std::filesystem::path& file)
    : out_(file, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the host trace " + file.string());
}

void HostTraceFile::call(std::string_view method, std::span<const std::string_view> args) {
    std::string line(method);
    for (std::string_view a : args) {
        line += ' ';
        line += inQuotes(a);
    }
    out_ << line << '\n' << std::flush;
}

}  // namespace tools
