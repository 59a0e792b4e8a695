#pragma once
// The sensitive-word filter, a service any code may call: HaveBadWord (the text contains a word),
// IsBadWord (the text is a word) and IsNotBadWord (it is not). The first test of a process
// creates the filter's object ("BadWordTestManager", kept across scene loads), loads the word
// text from the text resource "BadWord" unless a scene already gave one, and builds the word
// list and its matcher; later tests reuse them, and nothing rebuilds them for the rest of the
// process. Each test logs the three preparation steps before it compares.
//
// Word text: words separated by 、 (U+3001), ',' or a line feed. A carriage return directly
// before a line feed is part of the line end, so CRLF texts give the same words as LF ones.
// Empty pieces (two separators in a row, a separator at either end) are not words: they are
// left out of BadWordList and match nothing. Matching is ordinal and case-sensitive.
//
// The tests need a running runtime (they create the filter's object in it).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compliance/word_matcher.hpp"
#include "platform/scene/component_class.hpp"

namespace compliance {

class BadWordTest : public platform::Component {
public:
    /// The single filter; all tests work on its fields. Empty at process start.
    static platform::ComponentRef<BadWordTest> instance;

    /// The word text itself. A scene may assign it; empty means "not given": the first test then
    /// loads the resource "BadWord" into it.
    std::string badWordText;
    /// The words in text order, empty pieces left out. Not a scene field.
    std::vector<std::string> BadWordList;

    static void describe(platform::ClassBuilder<BadWordTest>& c);

    [[nodiscard]] static bool HaveBadWord(std::string_view str);
    [[nodiscard]] static bool IsBadWord(std::string_view str);
    [[nodiscard]] static bool IsNotBadWord(std::string_view str);

    /// Names the object "BadWordTestManager", zeroes its placement and logs that it is ready.
    void Reset();

    void onCreated() override;
    void editorReset() override { Reset(); }

    /// The words of a word text, as BuildBadWordList takes them apart.
    [[nodiscard]] static std::vector<std::string> splitWords(std::string_view text);

private:
    static void CreateBadWordTestInstance();
    static void LoadBadWordText();
    static void BuildBadWordList();
    /// The three preparation steps in order; returns the filter they leave ready.
    static BadWordTest& prepare();

    /// The resource was asked for once already (found or not): it is not asked for again.
    bool textRequested_ = false;
    bool listBuilt_ = false;
    WordMatcher matcher_;
};

}  // namespace compliance
