#pragma once
// What the fuzz targets share: a scratch file per process, a runtime with every game class, and
// a check that stops the run with a message when a property does not hold.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "session/all_classes.hpp"
#include "fuzz_check.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/runtime.hpp"

namespace fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// A folder of this process's own under the temporary folder, made on first use.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("cargo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline std::filesystem::path writeScratch(const std::string& name, std::string_view bytes) {
    const auto file = scratch() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

/// A headless runtime as the game makes one, its log lines dropped (every line is still built).
inline std::unique_ptr<platform::Runtime> gameRuntime() {
    static const bool registered = [] {
        session::registerAllClassesOnce();
        return true;
    }();
    (void)registered;
    return std::make_unique<platform::Runtime>(
        platform::headlessServices(std::make_shared<platform::Log>()));
}

}  // namespace fuzz
