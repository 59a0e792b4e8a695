// The shared refusal rule · the desktop opener · the recording opener.

#include "platform/services/address_opener.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


// Checks addresses against one refusal rule, then either starts an opener program or just records
// the request. Both open methods ask addressRefusal first and log a refusal through
// addressRefusalLine, so they accept and refuse alike. The desktop opener keeps the process id of
// each program it starts in running_, and reap drops the ids of those that have ended. That
// happens at the start of every open and once more on destruction, so no call blocks on an opener.
extern char** environ;

namespace platform {

namespace {
void logError(const std::shared_ptr<Log>& log, const std::string& line) {
    if (log)
        log->error(line);
    else
        std::fprintf(stderr, "error: %s\n", line.c_str());
}

bool isRunnableFile(const std::string& path, int& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) {
        error = EACCES;
        return false;
    }
    return true;
}

/// The file the opener runs, found as posix_spawnp would find it: a name with a slash as it is,
/// any other along PATH (glibc's "/bin:/usr/bin" when PATH is unset). Looked up before the spawn
/// because a spawn cannot always report a missing program: where the C library's spawn runs as a
/// plain fork (as under qemu-user, which turns a vfork into one), the child's failed exec shows
/// only in its exit status. Empty with `error` set (ENOENT, or EACCES for a file that cannot run).
std::string findProgram(const std::string& program, int& error) {
    error = ENOENT;
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos)
        return isRunnableFile(program, error) ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/bin:/usr/bin";
    int found = ENOENT;
    while (true) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        std::string candidate = dir.empty() ? std::string(".") : std::string(dir);
        candidate += '/';
        candidate += program;
        int failure = 0;
        if (isRunnableFile(candidate, failure)) return candidate;
        if (failure == EACCES) found = EACCES;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    error = found;
    return {};
}
}  // namespace

// The refusal rule
// ---------------------------------------------------------------------------------

std::optional<std::string> addressRefusal(std::string_view address) {
    if (address.empty()) return "the address is empty";
    if (address.front() == '-') return "it starts with '-'";
    for (char ch : address) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters below 0x20. The cast keeps UTF-8 addresses acceptable.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return "it holds a control character";
    }
    return std::nullopt;
}

std::string addressRefusalLine(std::string_view address, std::string_view reason) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string shown;
    for (char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            shown += "\\x";
            // The high four bits give the first digit and the low four the second, so a newline
            // (byte 10) is shown as \x0A and the log entry stays on one line.
            shown += hex[c >> 4];
            shown += hex[c & 0xf];
        } else {
            shown += ch;
        }
    }
    return "open address \"" + shown + "\" refused: " + std::string(reason);
}

// The desktop opener
// -------------------------------------------------------------------------------

DesktopAddressOpener::DesktopAddressOpener(std::shared_ptr<Log> log, std::string program)
    : log_(std::move(log)), program_(std::move(program)) {}

DesktopAddressOpener::~DesktopAddressOpener() {
    // WNOHANG makes this a single pass: an opener still running is left to run on after this
    // object is gone.
    reap();
}

void DesktopAddressOpener::reap() {
    std::erase_if(running_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // r == 0: still running. r == -1: not our child any more (reaped elsewhere).
        return r != 0;
    });
}

bool DesktopAddressOpener::open(std::string_view address) {
    reap();
    if (auto reason = addressRefusal(address)) {
        logError(log_, addressRefusalLine(address, *reason));
        return false;
    }
    int missing = 0;
    const std::string file = findProgram(program_, missing);
    if (file.empty()) {
        logError(log_, "open address: cannot start \"" + program_ + "\": " + std::strerror(missing));
        return false;
    }
    std::string arg(address);
    std::string program = program_;
    char* argv[] = {program.data(), arg.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's standard input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        logError(log_, "open address: cannot start \"" + program_ + "\": " + std::strerror(err));
        return false;
    }
    running_.push_back(pid);
    return true;
}

// The recording opener
// -----------------------------------------------------------------------------

bool RecordingAddressOpener::open(std::string_view address) {
    const auto reason = addressRefusal(address);
    if (reason) logError(log_, addressRefusalLine(address, *reason));
    // Refused requests are recorded too, with accepted false, and opened() filters them out.
    requests_.push_back(Request{std::string(address), !reason});
    return !reason;
}

std::vector<std::string> RecordingAddressOpener::opened() const {
    std::vector<std::string> out;
    for (const Request& r : requests_)
        if (r.accepted) out.push_back(r.address);
    return out;
}

}  // namespace platform
