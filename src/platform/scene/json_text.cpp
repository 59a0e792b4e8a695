/*
 * Turns JSON text into a document and its parse failures into one kind of error with a line and
 * column. A flat scan measures the nesting first, so the document parser is not started on text
 * that is too deep. When the document parser raises an error without a position, the text is
 * parsed a second time with a handler that builds nothing and notes where parsing stopped.
 */
#include "platform/scene/json_text.hpp"

#include <string>

#include "platform/core/log.hpp"
#include "platform/scene/scene_file_reader.hpp"

namespace platform {

namespace {

using json = nlohmann::json;

/// Only records where the parser stopped: used to place an error the document parser reports
/// without a position.
struct ErrorPlace final : nlohmann::json_sax<json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        byte = position;
        // False ends the parse, so byte keeps the place of this error.
        return false;
    }
    std::size_t byte = 0;
};

/// The parser's message without its "[json.exception.x.N] " prefix, the token cut to a length
/// a log line can hold.
std::string description(std::string_view what) {
    if (what.starts_with("[json.exception.")) {
        const std::size_t close = what.find("] ");
        // Two characters more than the position, to drop the bracket and the space as well.
        if (close != std::string_view::npos) what.remove_prefix(close + 2);
    }
    return logText(what);
}

}  // namespace

std::size_t tooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 256 the 257th open bracket ends the scan. Since i + 1 is at least 1,
            // a result of 0 is free to mean that the text is not too deep.
            if (++depth > kMaxJsonDepth) return i + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return 0;
}

json parseJsonText(std::string_view text) {
    if (const std::size_t deep = tooDeepAt(text)) {
        const std::string place = notValidJson(text, deep, "");
        // Only the place in front of the marker is kept.
        throw JsonTextError(place.substr(0, place.find(": not valid JSON")) +
                            ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw JsonTextError(notValidJson(text, e.byte, e.what()));
    } catch (const json::exception& e) {
        // A number out of range: the document parser gives no position, the event parser does.
        ErrorPlace place;
        json::sax_parse(text, &place);
        std::string line = notValidJson(text, place.byte, "");
        line = line.substr(0, line.find(" (")) + " (" + description(e.what()) + ")";
        throw JsonTextError(line);
    }
}

}  // namespace platform
