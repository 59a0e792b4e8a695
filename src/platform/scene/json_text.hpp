#pragma once
// JSON text from outside into a document: every way the text can fail (syntax, a number beyond
// the double range, nesting deeper than the game's data ever goes, text that is not UTF-8)
// comes out as one JsonTextError whose message gives the line and column.

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

/// Deeper documents are refused: the code that walks documents (decoders, the writer, the
/// fields of scene objects) recurses once per level.
inline constexpr std::size_t kMaxJsonDepth = 256;

/// "line L, column C: not valid JSON (...)" or "line L, column C: nested deeper than 256
/// levels", to follow the name of the file.
class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The document of `text`; throws JsonTextError.
[[nodiscard]] nlohmann::json parseJsonText(std::string_view text);

/// The byte just past the bracket that opens level kMaxJsonDepth + 1 (counted as a parser's
/// error position), or 0 when the text never nests that deep. Strings are skipped.
[[nodiscard]] std::size_t tooDeepAt(std::string_view text);

}  // namespace platform
