// A writer for the preference store's crash-safety test: it runs frames as fast as it can, each
// writing a rising counter under several keys and committing, and after every commit that
// returned prints the counter on standard output, one line per frame, unbuffered. The test kills
// it with SIGKILL at a random moment and checks what a new store finds in the file.
//
// Usage: prefs_crash_writer FILE [FRAMES]   (FRAMES bounds the run; 100000 when not given)
//
// Exit: 0 after FRAMES frames, 1 when the store cannot be opened, 2 when a commit failed.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/services/sqlite_preference_store.hpp"

namespace {

// Key names shared with the test: a frame writes the counter under all of them in one commit.
constexpr const char* kCounter = "counter";
constexpr const char* kMirror = "计数器副本";
constexpr int kSlots = 16;  ///< the counter also goes to "slot<counter % kSlots>"

bool writeAll(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [FRAMES]\n", argv[0]);
        return 1;
    }
    long frames = 100000;
    if (argc == 3) {
        char* end = nullptr;
        frames = std::strtol(argv[2], &end, 10);
        if (!end || *end != '\0' || frames < 0) {
            std::fprintf(stderr, "prefs_crash_writer: FRAMES must be a whole number, not \"%s\"\n",
                         argv[2]);
            return 1;
        }
    }
    try {
        auto store = platform::SqlitePreferenceStore::open(argv[1]);
        int counter = store->getInt(kCounter, 0);
        for (long frame = 0; frame < frames; ++frame) {
            ++counter;
            store->setInt(kCounter, counter);
            store->setInt(kMirror, counter);
            store->setInt("slot" + std::to_string(counter % kSlots), counter);
            store->commitFrame();
            if (store->pendingCount() != 0) return 2;  // the store has logged why
            if (!writeAll(std::to_string(counter) + "\n")) return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prefs_crash_writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
