/*
 * Reads outside files whole into memory once their kind, their size and, where a rule asks for it,
 * the folder they resolve into are acceptable. checkInputFile asks this of the path and hands back
 * a reason. readInputFile runs that check first, opens the file, asks kind and size again of the
 * descriptor, then reads in growing steps. The helpers return problems as values, and
 * readInputFile is where they are thrown.
 */
#include "platform/core/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<InputFileError> kindProblem(const struct stat& st, const InputFileRule& rule) {
    if (S_ISDIR(st.st_mode)) return InputFileError("is a folder", false);
    if (!S_ISREG(st.st_mode)) return InputFileError("is not a regular file", false);
    // The size means something only for a regular file, so the kind tests come first. A file of
    // exactly maxBytes passes.
    if (static_cast<std::uint64_t>(st.st_size) > rule.maxBytes)
        return InputFileError("is larger than " + sizeText(rule.maxBytes), false);
    return std::nullopt;
}

InputFileError systemProblem(int error) {
    // ENOTDIR counts as missing too: a/b names nothing when a is a plain file.
    if (error == ENOENT || error == ENOTDIR) return InputFileError("cannot be read", true);
    return InputFileError("cannot be read (" + std::string(std::strerror(error)) + ")", false);
}

std::optional<InputFileError> folderProblem(const fs::path& file, const InputFileRule& rule) {
    if (rule.folder.empty()) return std::nullopt;
    std::error_code ec;
    const fs::path real = fs::canonical(file, ec);
    if (ec) return systemProblem(ec.value());
    const fs::path realFolder = fs::canonical(rule.folder, ec);
    // A sibling gives a climbing path: /d/res2/x against /d/res is ../res2/x, which a comparison
    // of text prefixes would let in. A rule folder that does not resolve counts as outside, so the
    // file is refused.
    const fs::path inside = ec ? fs::path("..") : real.lexically_relative(realFolder);
    if (inside.empty() || *inside.begin() == "..")
        return InputFileError("leads outside " + rule.folderName, false);
    return std::nullopt;
}

/// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string sizeText(std::uint64_t bytes) {
    if (bytes >= input_limits::kMiB && bytes % input_limits::kMiB == 0)
        return std::to_string(bytes / input_limits::kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::optional<InputFileError> checkInputFile(const fs::path& file, const InputFileRule& rule) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return systemProblem(errno);
    if (auto problem = kindProblem(st, rule)) return problem;
    return folderProblem(file, rule);
}

std::string readInputFile(const fs::path& file, const InputFileRule& rule) {
    if (auto problem = checkInputFile(file, rule)) throw *problem;
    // Non-blocking, so that a FIFO put in place after the check cannot hold the open.
    Descriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (in.fd < 0) throw systemProblem(errno);
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) throw systemProblem(errno);
    if (auto problem = kindProblem(st, rule)) throw *problem;

    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    // One byte past the bound shows a file that grew since fstat.
    const std::size_t limit = static_cast<std::size_t>(rule.maxBytes) + 1;
    while (true) {
        // A full buffer does not prove the end of the file; only a read of 0 bytes does. A file of
        // 3000 bytes therefore grows to 6000 and reads once more, and one reported as empty starts
        // with 4096, both held to limit.
        if (have == bytes.size()) {
            if (bytes.size() >= limit) break;
            bytes.resize(std::min(limit, std::max<std::size_t>(4096, bytes.size() * 2)));
        }
        const ssize_t n = ::read(in.fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw systemProblem(errno);
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > rule.maxBytes)
        throw InputFileError("is larger than " + sizeText(rule.maxBytes), false);
    bytes.resize(have);
    return bytes;
}

}  // namespace platform
