/*
 * Checks conversion between UTF-8 and UTF-16 from tables of texts. Well-formed text must convert
 * exactly in both directions, while malformed input yields U+FFFD in place of the bad part and
 * leaves its neighbours intact. Malformed UTF-8 is tested one way only, because U+FFFD no longer
 * tells which bytes it replaced.
 */
#include "jni/utf16.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

struct RoundTrip {
    const char* name;
    // Strings with their own length, not char pointers, so that the "nul inside" case keeps what
    // follows the NUL.
    std::string utf8;
    std::u16string utf16;
};

class Utf16RoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(Utf16RoundTrip, BothWaysAgree) {
    const RoundTrip& c = GetParam();
    EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(jni::utf16ToUtf8(c.utf16), c.utf8);
}

// "every length" takes the highest code point of 1, 2, 3 and 4 UTF-8 bytes. U+10FFFF less 0x10000
// is 0xFFFFF, whose two 10-bit halves give 0xDBFF and 0xDFFF.
INSTANTIATE_TEST_SUITE_P(Texts, Utf16RoundTrip,
                         testing::Values(RoundTrip{"empty", "", u""},
                                         RoundTrip{"ascii", "ShowVideo", u"ShowVideo"},
                                         RoundTrip{"chinese", "接口：没有实现", u"接口：没有实现"},
                                         RoundTrip{"emoji", "🚚😀", u"\xD83D\xDE9A\xD83D\xDE00"},
                                         RoundTrip{"nul inside", "a\0b"s, u"a\0b"s},
                                         RoundTrip{"every length", "\x7F\u07FF\uFFFF\U0010FFFF",
                                                   u"\x7F\u07FF\uFFFF\xDBFF\xDFFF"}),
                         [](const testing::TestParamInfo<RoundTrip>& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "nul inside" becomes "nul_inside".
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

struct Malformed {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class Utf8Malformed : public testing::TestWithParam<Malformed> {};

TEST_P(Utf8Malformed, BecomesReplacementCharacters) {
    EXPECT_EQ(jni::utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// One bad sequence gives one U+FFFD, not one per byte: F4 90 80 80 would encode 0x110000, just
// past the last code point, and its four bytes become a single replacement.
INSTANTIATE_TEST_SUITE_P(Bytes, Utf8Malformed,
                         testing::Values(Malformed{"stray_continuation", "a\x80z", u"a\uFFFDz"},
                                         Malformed{"truncated_at_end", "a\xE6\x8E", u"a\uFFFD"},
                                         Malformed{"truncated_before_ascii",
                                                   "\xF0\x9F"
                                                   "z",
                                                   u"\uFFFDz"},
                                         Malformed{"overlong_nul", "\xC0\x80", u"\uFFFD"},
                                         Malformed{"encoded_surrogate", "\xED\xA0\x80", u"\uFFFD"},
                                         Malformed{"above_unicode", "\xF4\x90\x80\x80", u"\uFFFD"},
                                         Malformed{"invalid_lead", "\xFF", u"\uFFFD"}),
                         [](const testing::TestParamInfo<Malformed>& info) {
                             return std::string(info.param.name);
                         });

TEST(Utf16ToUtf8, LoneSurrogatesBecomeReplacementCharacters) {
    // The unit after the lone high half is not a low half, so it must survive as z instead of
    // being consumed with it.
    EXPECT_EQ(jni::utf16ToUtf8(u"a\xD800z"), "a\uFFFDz");
    EXPECT_EQ(jni::utf16ToUtf8(u"\xDC00"), "\uFFFD");
    EXPECT_EQ(jni::utf16ToUtf8(u"\xD83D"), "\uFFFD");  // a high half at the end
}

}  // namespace
