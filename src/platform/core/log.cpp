#include "platform/core/log.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {

void StderrLogSink::write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) std::fputs("error: ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

void MemoryLogSink::write(LogLevel level, std::string_view text) {
    lines_.push_back(LogLine{level, std::string(text)});
}

void Log::write(LogLevel level, std::string_view text) {
    for (auto& sink : sinks_) sink->write(level, text);
}

void Log::addSink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }

void Log::removeSink(const LogSink* sink) {
    std::erase_if(sinks_, [sink](const auto& s) { return s.get() == sink; });
}

}  // namespace platform
