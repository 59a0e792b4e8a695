#pragma once
// The debug log: one line per call, the text exactly as given, to every attached sink.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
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
