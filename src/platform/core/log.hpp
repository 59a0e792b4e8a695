#pragma once
// The debug log: one line per call, the text exactly as given, to every attached sink.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Error };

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
