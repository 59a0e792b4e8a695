/*
 * Finds the assets folder at first use and keeps it for the process. assetRoot() hands
 * moduleDirectory() to findAssetRoot(), unless setAssetRoot() has already stored a root, in which
 * case nothing is searched. Both take the same lock, and callers get a copy, so a root set later
 * changes only the calls that follow.
 */
#include "platform/core/asset_root.hpp"

#include <dlfcn.h>

#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

/// How many folders above the program a build tree's path file is looked for (test programs sit
/// a few folders below the build's top).
constexpr int kFoldersUp = 6;

struct RootSetting {
    std::mutex mutex;
    std::optional<fs::path> root;
};

RootSetting& setting() {
    static RootSetting s;
    return s;
}

// The error_code overload makes a missing or unreadable path count as no folder instead of
// throwing.
bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

/// The path the file names: its first line, without trailing white space; relative paths are
/// taken from the file's folder.
std::optional<fs::path> readPathFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    if (line.empty()) return std::nullopt;
    fs::path named(line);
    // For /b/cargo-assets.path holding "../assets" this gives /b/../assets, normalised below to
    // /assets; whether that folder exists is not checked.
    if (named.is_relative()) named = file.parent_path() / named;
    return named.lexically_normal();
}

}  // namespace

std::optional<fs::path> findAssetRoot(const fs::path& moduleDir) {
    const fs::path installed = (moduleDir / ".." / "share" / "cargo-game").lexically_normal();
    if (isFolder(installed)) return installed;
    fs::path dir = moduleDir;
    // Tries moduleDir itself and then up to kFoldersUp parents; a path file with a blank first
    // line does not end the climb.
    for (int i = 0; i <= kFoldersUp && !dir.empty(); ++i) {
        if (auto named = readPathFile(dir / kAssetPathFile)) return named;
        const fs::path up = dir.parent_path();
        // The root folder is its own parent.
        if (up == dir) break;
        dir = up;
    }
    return std::nullopt;
}

fs::path moduleDirectory() {
    Dl_info info{};
    std::error_code ec;
    // Asking for the file that contains this function matters inside a JVM, where /proc/self/exe
    // names the Java launcher instead of the game's library.
    if (dladdr(reinterpret_cast<void*>(&moduleDirectory), &info) != 0 && info.dli_fname &&
        info.dli_fname[0] != '\0') {
        fs::path file = fs::weakly_canonical(fs::path(info.dli_fname), ec);
        if (!ec && file.is_absolute()) return file.parent_path();
    }
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
    return fs::current_path(ec);
}

fs::path assetRoot() {
    RootSetting& s = setting();
    std::lock_guard lock(s.mutex);
    if (!s.root) {
        const fs::path dir = moduleDirectory();
        s.root =
            findAssetRoot(dir).value_or((dir / ".." / "share" / "cargo-game").lexically_normal());
    }
    return *s.root;
}

void setAssetRoot(fs::path root) {
    RootSetting& s = setting();
    std::lock_guard lock(s.mutex);
    s.root = std::move(root);
}

}  // namespace platform
