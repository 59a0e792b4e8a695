/*
 * Makes outside text fit for one log line, thins out repeated lines and hands finished lines to
 * the sinks. The three parts do not call one another: logText escapes, RepeatedLines says whether
 * this occurrence is worth a line, and Log passes text on unchanged to each sink in the order they
 * were added.
 */
#include "platform/core/log.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

/// The length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t utf8Length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    // The first byte is read without a bounds test, so s must not be empty.
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
        if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
        if (c == 0xF4 && b(1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

std::string logText(std::string_view text, std::size_t maxBytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested between characters and against input bytes, so a character starting at byte 199
        // under a limit of 200 is still copied whole.
        if (i >= maxBytes) {
            out += "... (cut, " + std::to_string(text.size()) + " bytes in all)";
            break;
        }
        const std::size_t n = utf8Length(text.substr(i));
        const auto c = static_cast<unsigned char>(text[i]);
        // A bad byte is escaped alone and the scan resumes at the next one, so a broken sequence
        // does not swallow the good text after it.
        if (n == 0 || c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            ++i;
        } else if (c == '\\') {
            out += "\\\\";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::uint64_t RepeatedLines::count(const std::string& key, bool& shared) {
    auto it = counts_.find(key);
    // Decided before a new key is inserted; keys already held keep their own count when the table
    // is full.
    shared = it == counts_.end() && counts_.size() >= kMaxKeys;
    std::uint64_t& n = shared ? others_ : (it != counts_.end() ? it->second : counts_[key]);
    ++n;
    // mark climbs to the first power of ten not below n: 10 stops at 10 and is reported, 11 stops
    // at 100 and gives 0. The bound on mark keeps the multiplication from overflowing.
    std::uint64_t mark = 1;
    while (mark < n && mark <= UINT64_MAX / 10) mark *= 10;
    return mark == n ? n : 0;
}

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
