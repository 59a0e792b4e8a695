// The sensitive-word list and its matcher against a plain search. Input: the word-list text
// (as the "BadWord" resource holds it), a NUL, then the text to test.

#include <algorithm>

#include "compliance/bad_word_test.hpp"
#include "compliance/word_matcher.hpp"
#include "fuzz_support.hpp"

// The plain search acts as the model: the matcher must give the same two answers for the whole
// text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    // With no NUL, find gives npos and the minimum becomes the input's size, so everything is list
    // and the text is empty. "ab", NUL, "cab" gives nul 2, list "ab" and text "cab".
    const std::size_t nul = std::min(input.find('\0'), input.size());
    const std::string_view listText = input.substr(0, nul);
    const std::string_view text = nul < input.size() ? input.substr(nul + 1) : std::string_view();
    const std::vector<std::string> words = compliance::BadWordTest::splitWords(listText);
    const compliance::WordMatcher matcher(words);

    // Empty words are skipped because find matches an empty string at position 0 of any text.
    const bool contains = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
        return !w.empty() && text.find(w) != std::string_view::npos;
    });
    const bool whole = std::any_of(words.begin(), words.end(),
                                   [&](const std::string& w) { return !w.empty() && text == w; });
    if (matcher.containsAny(text) != contains)
        fuzz::broken("containsAny differs from a plain search");
    if (matcher.isWord(text) != whole) fuzz::broken("isWord differs from a plain search");
    // These checks do not depend on the text, so the list is exercised even when the text is
    // empty.
    for (const std::string& w : words) {
        if (w.empty()) continue;
        if (!matcher.isWord(w)) fuzz::broken("a listed word is not a word");
        if (!matcher.containsAny(w)) fuzz::broken("a listed word does not contain itself");
    }
    return 0;
}
