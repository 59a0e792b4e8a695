#pragma once
// Reading scenario files: splitting lines into words (quotes, escapes, comments) and reading the
// values that commands take (numbers, booleans, targets, dates). Nothing here runs anything; the
// runner checks every line of a file before the first one runs.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/device_services.hpp"

namespace tools {

/// One non-empty line of a scenario: its words, quotes removed and escapes resolved.
struct ScenarioLine {
    int number = 0;  ///< 1-based line number in the file
    std::vector<std::string> words;
};

/// A line that cannot be read; `line` is 1-based, 0 when the error concerns the whole file.
class ScenarioSyntaxError : public std::runtime_error {
  public:
    ScenarioSyntaxError(int line, const std::string& message)
        : std::runtime_error(message), line_(line) {}
    [[nodiscard]] int line() const { return line_; }

  private:
    int line_;
};

/// Splits one line into words. A comment (`#` outside quotes) ends the line. Throws
/// ScenarioSyntaxError for an unterminated quote, an unknown escape or a quote inside a word.
[[nodiscard]] std::vector<std::string> splitScenarioLine(std::string_view text, int lineNumber);

/// Every line of the text that holds a command, in order. Lines end at "\n" ("\r\n" too).
[[nodiscard]] std::vector<ScenarioLine> parseScenarioText(std::string_view text);

/// Reads the file; throws ScenarioSyntaxError with line 0 when it cannot be read, and with the
/// line when a line is not UTF-8 or cannot be split.
[[nodiscard]] std::vector<ScenarioLine> parseScenarioFile(const std::filesystem::path& file);

// Values ----------------------------------------------------------------------------------------

/// A decimal number: optional '-', digits, optionally '.' and digits ("3", "-1", "0.5").
[[nodiscard]] std::optional<double> parseNumber(std::string_view word);
/// A decimal integer that fits in an int.
[[nodiscard]] std::optional<int> parseInteger(std::string_view word);
/// "true" or "false".
[[nodiscard]] std::optional<bool> parseBoolean(std::string_view word);

/// The scene object a command names: a path from a root ("A/B/C") or the active object with a tag.
struct Target {
    enum class Kind { Path, Tag };
    Kind kind = Kind::Path;
    std::string text;  ///< the path, or the tag name without "tag:"
    /// As the scenario wrote it, for messages.
    [[nodiscard]] std::string spelled() const { return kind == Kind::Tag ? "tag:" + text : text; }
};

/// Reads a target; nullopt for an empty word, an empty tag or a path with an empty part.
[[nodiscard]] std::optional<Target> parseTarget(std::string_view word);

/// "YYYY-MM-DD" and "HH:MM:SS" as a real calendar date and time of day; the weekday is computed.
[[nodiscard]] std::optional<platform::LocalDateTime> parseDateTime(std::string_view date,
                                                                   std::string_view time);

}  // namespace tools
