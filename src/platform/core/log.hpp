#pragma once
// The debug log: one line per call, the text exactly as given, to every attached sink.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

enum class LogLevel { Info, Error };

/// Names and values taken from outside (object names, host values, file names) are cut at this
/// many bytes when a log line shows them.
inline constexpr std::size_t kLogTextLimit = 200;

/// `text` as a log line may show it: control characters, DEL and bytes that are not valid UTF-8
/// as \xNN (a backslash as \\), and, past `maxBytes` of the text, cut at a character boundary
/// and marked "... (cut, N bytes in all)".
[[nodiscard]] std::string logText(std::string_view text, std::size_t maxBytes = kLogTextLimit);

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

/// Writes each line to standard error; error lines carry an "error: " prefix there only.
class StderrLogSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override;
};

/// Keeps every line in memory, for tests and the scenario runner.
class MemoryLogSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override;
    [[nodiscard]] const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
};

/// Counts lines that would repeat, keyed by what they are about, so a flood says itself once and
/// then only at the 10th, 100th, 1000th... time. At most kMaxKeys keys are told apart; later ones
/// share one count, so a flood of ever new keys is held as well.
class RepeatedLines {
public:
    static constexpr std::size_t kMaxKeys = 4096;  // keys are cut log texts: at most about 1 MiB
    /// The number of times `key` has now been seen when this time should be logged (1, 10, 100,
    /// ...), else 0. `shared` is set when the key is counted with the other keys past kMaxKeys.
    std::uint64_t count(const std::string& key, bool& shared);

private:
    std::unordered_map<std::string, std::uint64_t> counts_;
    std::uint64_t others_ = 0;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    /// Sinks are shared: the same memory sink may outlive one runtime and serve the next.
    void addSink(std::shared_ptr<LogSink> sink);
    void removeSink(const LogSink* sink);

private:
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

}  // namespace platform
