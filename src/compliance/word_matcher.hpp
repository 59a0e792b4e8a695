#pragma once
// A fixed set of words matched against texts: "does the text contain any word" in time linear in
// the text's length whatever the number of words (an Aho–Corasick automaton over UTF-8 bytes),
// and "is the text exactly one of the words". Comparison is ordinal and case-sensitive: for
// valid UTF-8, a byte-wise substring match is a code-point-wise one. Empty words match nothing.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace compliance {

class WordMatcher {
public:
    /// A matcher that knows no words.
    WordMatcher() = default;
    /// Builds the automaton once, in time and memory linear in the words' total length.
    explicit WordMatcher(std::span<const std::string> words);

    /// True when at least one word occurs anywhere inside `text`.
    [[nodiscard]] bool containsAny(std::string_view text) const;
    /// True when `text` equals one of the words, whole.
    [[nodiscard]] bool isWord(std::string_view text) const;
    /// Distinct non-empty words known.
    [[nodiscard]] std::size_t wordCount() const { return sorted_.size(); }

private:
    struct Edge {
        unsigned char byte;
        std::uint32_t to;
    };
    struct State {
        std::uint32_t firstEdge = 0;  ///< into edges_, sorted by byte
        std::uint32_t edgeCount = 0;
        std::uint32_t link = 0;  ///< longest proper suffix that is also a trie state
        bool accepting = false;  ///< a word ends here, itself or through its link
    };

    /// The trie child of `state` on `byte`, or nothing.
    [[nodiscard]] const Edge* child(const State& state, unsigned char byte) const;

    std::vector<State> states_;  ///< states_[0] is the root; empty when there are no words
    std::vector<Edge> edges_;
    /// The root's full transition table: most bytes of a text without words lead back to it.
    std::array<std::uint32_t, 256> rootNext_{};
    std::vector<std::string> sorted_;  ///< the words, sorted and unique, for exact tests
};

}  // namespace compliance
