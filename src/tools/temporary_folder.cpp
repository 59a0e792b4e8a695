/*
 * Makes a uniquely named folder on construction and deletes its whole tree on destruction, so
 * whatever uses the folder must be finished before the object goes.
 */
#include "tools/temporary_folder.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace tools {

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    const std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // copy; the name it leaves there becomes path_.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder in " + base.string() + ": " +
                                 std::strerror(errno));
    path_ = buffer.data();
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);  // nothing to do about a failure while leaving
}

}  // namespace tools
