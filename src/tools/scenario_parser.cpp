/*
 * Turns scenario text into numbered lists of words, and single words into typed values. A file is
 * loaded whole and cut at newlines; each line is checked as UTF-8 and then split into words. Lines
 * without words are dropped but still counted, so the numbers in errors match the file. Malformed
 * text ends the reading with a ScenarioSyntaxError, while the value readers answer a misfit with
 * nullopt. No state is kept between calls.
 */
#include "tools/scenario_parser.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/input_file.hpp"
#include "platform/services/device_clock.hpp"

namespace tools {

namespace {

// Carriage return counts as a space, so a line ending in "\r\n" leaves no stray byte on its last
// word.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

/// Index of the first byte of an invalid UTF-8 sequence, or npos.
std::size_t invalidUtf8At(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return i;
        }
        // A sequence cut short by the end of the text is reported at its lead byte, and the loop
        // below cannot read past the end.
        if (i + len > s.size()) return i;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each length, indexed by `len`. The bytes C0 80 decode
        // to 0, below the 0x80 that two bytes require, so such an overlong form is refused, as are
        // surrogates and values above 0x10FFFF.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return std::string_view::npos;
}

// False for an empty text, which is what lets the value readers refuse "-", "5." and ".5" without
// a test of their own.
bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::vector<std::string> splitScenarioLine(std::string_view text, int lineNumber) {
    std::vector<std::string> words;
    std::size_t i = 0;
    // Always throws, so code after a call to it does not run; that is why the default case below
    // needs no break.
    auto fail = [lineNumber](const std::string& what) -> void {
        throw ScenarioSyntaxError(lineNumber, what);
    };
    while (i < text.size()) {
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '#') break;
        std::string word;
        if (text[i] == '"') {
            const std::size_t open = i++;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word.push_back(c);
                    continue;
                }
                // A backslash as the last byte leaves `closed` false, so it is reported as an
                // unclosed quote.
                if (i >= text.size()) break;
                const char e = text[i++];
                switch (e) {
                    case '"':
                        word.push_back('"');
                        break;
                    case '\\':
                        word.push_back('\\');
                        break;
                    case 'n':
                        word.push_back('\n');
                        break;
                    case 't':
                        word.push_back('\t');
                        break;
                    default:
                        // `i` has passed the backslash and the character after it, so i - 1 is the
                        // backslash's 1-based column: at index 4 it leaves i at 6 and is reported
                        // as column 5.
                        fail("unknown escape \"\\" + std::string(1, e) +
                             "\" in a quoted word (column " + std::to_string(i - 1) +
                             "); only \\\", \\\\, \\n and \\t are allowed");
                }
            }
            if (!closed)
                fail("the quote opened at column " + std::to_string(open + 1) + " is not closed");
            // A comment may follow the quote directly, so "a"#note is accepted while "a"b is
            // refused.
            if (i < text.size() && !isSpace(text[i]) && text[i] != '#')
                fail("a quoted word must end at a space (column " + std::to_string(i + 1) + ")");
        } else {
            // `#` ends a bare word as well: a#b gives the word a, and the outer loop then stops at
            // the comment.
            while (i < text.size() && !isSpace(text[i]) && text[i] != '#') {
                if (text[i] == '"')
                    fail("a quote inside a word (column " + std::to_string(i + 1) +
                         "); quote the whole word");
                word.push_back(text[i++]);
            }
        }
        // A pair of quotes with nothing between them still adds a word, the empty one, so a
        // command can be given an empty argument.
        words.push_back(std::move(word));
    }
    return words;
}

std::vector<ScenarioLine> parseScenarioText(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
    std::vector<ScenarioLine> lines;
    int number = 0;
    std::size_t pos = 0;
    // The last line has no newline, so find gives npos and min turns it into the text's end. For
    // "a\n" a second, empty line is read at position 2 and dropped for having no words.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = text.substr(pos, end - pos);
        ++number;
        if (const auto bad = invalidUtf8At(line); bad != std::string_view::npos)
            throw ScenarioSyntaxError(number,
                                      "not UTF-8 text (byte " + std::to_string(bad + 1) + ")");
        auto words = splitScenarioLine(line, number);
        if (!words.empty()) lines.push_back(ScenarioLine{number, std::move(words)});
        if (end == text.size()) break;
        pos = end + 1;
    }
    return lines;
}

std::vector<ScenarioLine> parseScenarioFile(const std::filesystem::path& file) {
    std::string text;
    try {
        text = platform::readInputFile(file, {platform::input_limits::kScenarioFile, {}, {}});
    } catch (const platform::InputFileError& e) {
        throw ScenarioSyntaxError(0, e.what());
    }
    return parseScenarioText(text);
}

// The form is checked by hand first because from_chars alone would also take "1e5", "inf" and
// "nan". The conversion then has to use the whole word, and a number too large for a double is
// refused by its error code.
std::optional<double> parseNumber(std::string_view word) {
    std::string_view s = word;
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    const auto dot = s.find('.');
    if (dot == std::string_view::npos) {
        if (!allDigits(s)) return std::nullopt;
    } else if (!allDigits(s.substr(0, dot)) || !allDigits(s.substr(dot + 1))) {
        return std::nullopt;
    }
    double v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc{} || p != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The digit check settles the form and from_chars the range: 2147483648 is all digits but does not
// fit a 32-bit int, so it gives nullopt.
std::optional<int> parseInteger(std::string_view word) {
    std::string_view digits = word;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (!allDigits(digits)) return std::nullopt;
    int v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc{} || p != word.data() + word.size()) return std::nullopt;
    return v;
}

std::optional<bool> parseBoolean(std::string_view word) {
    if (word == "true") return true;
    if (word == "false") return false;
    return std::nullopt;
}

std::optional<Target> parseTarget(std::string_view word) {
    if (word.empty()) return std::nullopt;
    if (word.substr(0, 4) == "tag:") {
        if (word.size() == 4) return std::nullopt;
        return Target{Target::Kind::Tag, std::string(word.substr(4))};
    }
    // Walks the parts between slashes and refuses an empty one. "A//B" fails at its second slash,
    // and "A/" fails at the end, where the last part would start at the word's size.
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = word.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? word.size() : slash;
        if (end == start) return std::nullopt;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return Target{Target::Kind::Path, std::string(word)};
}

std::optional<platform::LocalDateTime> parseDateTime(std::string_view date, std::string_view time) {
    // parseInteger would accept a sign, so the digit check comes first and keeps "-1" from passing
    // as a two-character field.
    auto field = [](std::string_view s, std::size_t from, std::size_t len) -> std::optional<int> {
        const std::string_view part = s.substr(from, len);
        if (part.size() != len || !allDigits(part)) return std::nullopt;
        return parseInteger(part);
    };
    // The lengths are tested before the separators are indexed, and they also keep the fixed
    // positions used below inside the text.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') return std::nullopt;
    const auto y = field(date, 0, 4), mo = field(date, 5, 2), d = field(date, 8, 2);
    const auto h = field(time, 0, 2), mi = field(time, 3, 2), s = field(time, 6, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    // The month has to be known to be 1 to 12 before daysInMonth is asked about it. A date such as
    // 2026-02-30 passes here and is refused by the day check.
    if (*mo < 1 || *mo > 12 || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    if (*d < 1 || *d > platform::daysInMonth(*y, *mo)) return std::nullopt;
    platform::LocalDateTime t;
    t.year = *y;
    t.month = *mo;
    t.day = *d;
    t.hour = *h;
    t.minute = *mi;
    t.second = *s;
    t.weekday = platform::weekdayOf(*y, *mo, *d);
    return t;
}

}  // namespace tools
