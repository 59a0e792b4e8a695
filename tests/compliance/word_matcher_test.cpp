#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compliance/bad_word_test.hpp"
#include "compliance/word_matcher.hpp"

using compliance::BadWordTest;
using compliance::WordMatcher;

namespace {

/// The plain walk: each non-empty word searched for in turn.
bool plainContainsAny(const std::vector<std::string>& words, const std::string& text) {
    for (const std::string& w : words)
        if (!w.empty() && text.find(w) != std::string::npos) return true;
    return false;
}

bool plainIsWord(const std::vector<std::string>& words, const std::string& text) {
    for (const std::string& w : words)
        if (!w.empty() && w == text) return true;
    return false;
}

TEST(WordMatcher, AgreesWithThePlainWalkOnATableOfTexts) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        // Overlapping words whose matches are found only through suffix links.
        {{"he", "she", "his", "hers"}, {"ushers", "ahishers", "h", "hs", "sh", "shhe", "xhix", ""}},
        {{"ab"}, {"aaab", "aab", "ba", "a", "b", "bbbbab"}},
        {{"abcd", "bc"}, {"abc", "abd", "xbcx", "abce"}},
        {{"aaa"}, {"aa", "aaba", "baaab", "aaaa"}},
        // A word inside another: the shorter one ends inside the longer one's path.
        {{"abcde", "cd"}, {"abcx", "xxcdxx", "abcd"}},
        // Chinese words over UTF-8 bytes: a shared leading byte is no match.
        {{"赌博", "外挂", "代练", "刷钻"},
         {"我有外挂", "外", "挂外", "赌", "刷钻石", "外挂", "代 练", "hello"}},
        {{"abc"}, {"ABC", "aBc", "xabcx"}},
        // Empty words match nothing; no words, nothing at all.
        {{"", "x"}, {"", "abc", "y", "xx"}},
        {{""}, {"", "abc"}},
        {{}, {"", "abc"}},
        // Bytes at both ends of the range.
        {{std::string("\x00\xFF", 2), "\xFF"}, {std::string("a\x00", 2), "\xFE\xFF", "a"}},
    };
    for (const Case& c : cases) {
        const WordMatcher m(c.words);
        for (const std::string& text : c.texts) {
            SCOPED_TRACE("text \"" + text + "\"");
            EXPECT_EQ(m.containsAny(text), plainContainsAny(c.words, text));
            EXPECT_EQ(m.isWord(text), plainIsWord(c.words, text));
        }
        for (const std::string& word : c.words) EXPECT_EQ(m.isWord(word), !word.empty());
    }
}

TEST(WordMatcher, AgreesWithThePlainWalkOnGeneratedWordsAndTexts) {
    // A two-letter alphabet makes overlaps and suffix-link chains common.
    std::mt19937 random(20240607u);
    auto makeString = [&random](std::size_t maxLength) {
        std::string s(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), 'a');
        for (char& ch : s) ch = static_cast<char>('a' + random() % 2);
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> words(1 + random() % 6);
        for (std::string& w : words) w = makeString(5);
        const WordMatcher m(words);
        for (int t = 0; t < 20; ++t) {
            const std::string text = makeString(12);
            ASSERT_EQ(m.containsAny(text), plainContainsAny(words, text)) << "text " << text;
            ASSERT_EQ(m.isWord(text), plainIsWord(words, text)) << "text " << text;
        }
    }
}

TEST(WordText, SplitsAtTheThreeSeparatorsAndLeavesEmptyPiecesOut) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"赌博、外挂,代练\n刷钻", {"赌博", "外挂", "代练", "刷钻"}},
        {"赌博\n", {"赌博"}},
        {"赌博,,外挂", {"赌博", "外挂"}},
        {"、赌博、、\n", {"赌博"}},
        {"", {}},
        {",\n、", {}},
        // A carriage return before a line feed is the line end; elsewhere it is text.
        {"赌博\r\n外挂\r\n代练", {"赌博", "外挂", "代练"}},
        {"a\rb\r", {"a\rb\r"}},
        {"\r\n", {}},
        {"a\r,b", {"a\r", "b"}},
        // Other commas are text.
        {"a，b", {"a，b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(BadWordTest::splitWords(c.text), c.words);
    }
}

}  // namespace
