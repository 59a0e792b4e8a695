// Text layout with the game's default font: where lines break (spaces, between CJK characters,
// never before closing punctuation nor after opening punctuation), which lines a short box cuts, and where the nine
// alignments put the block.

#include <gtest/gtest.h>

#include <algorithm>

#include "render/glyph_atlas.hpp"
#include "render/text_layout.hpp"

namespace {

using platform::TextAnchor;
using render::GlyphQuad;

// What one layout call gave: the line count it returned and the glyph quads it wrote. The tests
// judge the placed block by the box around those quads.
struct Laid {
    int lines = 0;
    std::vector<GlyphQuad> quads;
    [[nodiscard]] glm::vec2 min() const {
        // Starts beyond any real coordinate so that the first quad replaces it. With no quads the
        // value stays at 1e9.
        glm::vec2 m(1e9f);
        for (const auto& q : quads) m = glm::min(m, q.min);
        return m;
    }
    [[nodiscard]] glm::vec2 max() const {
        // With no quads this stays at -1e9, so an upper-bound check on max() passes for an empty
        // result too; the line count or quad count has to catch that.
        glm::vec2 m(-1e9f);
        for (const auto& q : quads) m = glm::max(m, q.max);
        return m;
    }
};

class TextLayoutTest : public ::testing::Test {
protected:
    // Each call fills a fresh Laid, so quads of earlier calls never mix in, while the atlas is
    // shared by all calls within one test. GoogleTest builds a new fixture for each test, so no
    // glyphs carry over between tests.
    Laid lay(std::string_view text, platform::Rect rect, render::TextStyle style = {}) {
        Laid out;
        out.lines = layout.layout(atlas, text, style, rect, out.quads);
        return out;
    }
    render::GlyphAtlas atlas{nullptr};
    render::TextLayout layout;
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndBetweenChineseCharactersWithinTheWidth) {
    ASSERT_TRUE(atlas.ready());
    const platform::Rect box{{0, 0}, {120, 400}};
    struct Case {
        const char* text;
        int lines;
    } cases[] = {
        {"short", 1},
        {"one two three four five six seven", 3},
        {"中文文字没有空格也会在框内换行显示出来", 3},
        {"line one\nline two", 2},
    };
    render::TextStyle style;
    style.pixelSize = 16;
    for (const Case& c : cases) {
        const Laid laid = lay(c.text, box, style);
        EXPECT_EQ(laid.lines, c.lines) << c.text;
        EXPECT_LE(laid.max().x, box.max().x + 1.0f) << c.text;
    }
}

TEST_F(TextLayoutTest, OverflowRunsOnAndTruncateCutsLinesBelowTheBox) {
    render::TextStyle style;
    style.pixelSize = 16;
    style.horizontal = platform::HorizontalOverflow::Overflow;
    // The same text and box wrap to three lines in the test above; here only the horizontal mode
    // differs.
    const Laid wide = lay("one two three four five six seven", {{0, 0}, {120, 400}}, style);
    EXPECT_EQ(wide.lines, 1);
    EXPECT_GT(wide.max().x, 120.0f);

    style.horizontal = platform::HorizontalOverflow::Wrap;
    // The vertical mode is still the style's default, which has to do the cutting here. Five hard
    // breaks make five lines, of which two fit in a height of 45.
    const Laid cut = lay("a\nb\nc\nd\ne", {{0, 0}, {120, 45}}, style);
    EXPECT_EQ(cut.lines, 2);
    EXPECT_LE(cut.max().y, 45.0f);
    style.vertical = platform::VerticalOverflow::Overflow;
    EXPECT_EQ(lay("a\nb\nc\nd\ne", {{0, 0}, {120, 45}}, style).lines, 5);
}

TEST_F(TextLayoutTest, ClosingPunctuationNeverOpensALine) {
    render::TextStyle style;
    style.pixelSize = 16;
    // Exactly four characters fit; the comma after them stays on the first line.
    const Laid laid = lay("中文中文，后面", {{0, 0}, {64.5f, 400}}, style);
    ASSERT_EQ(laid.lines, 2);
    ASSERT_GE(laid.quads.size(), 7u);
    // One quad per character: 0 to 3 are the characters that fit, 4 is the comma and 5 is the
    // first character after it. A smaller y is higher up, so the comma must lie above quad 5.
    EXPECT_LT(laid.quads[4].min.y, laid.quads[5].min.y) << "the comma went to the second line";
}

TEST_F(TextLayoutTest, OpeningPunctuationNeverEndsALine) {
    render::TextStyle style;
    style.pixelSize = 16;
    // Four characters fit: the quotation mark fourth would end the line, so it opens the next one
    // with the character it belongs to; a plain fourth character stays on the first line.
    struct Case {
        const char* text;
        // Index into the quads, equal to the character index because these texts have no spaces.
        // In the last case characters 2 and 3 both open, so the break moves back before the pair
        // and the second line starts at 2.
        std::size_t firstOfSecondLine;
    } cases[] = {{"中文中《后面》", 3}, {"中文中“后面”", 3}, {"中文中文后面", 4}, {"中文（（后面", 2}};
    for (const Case& c : cases) {
        const Laid laid = lay(c.text, {{0, 0}, {64.5f, 400}}, style);
        ASSERT_EQ(laid.lines, 2) << c.text;
        ASSERT_GT(laid.quads.size(), c.firstOfSecondLine) << c.text;
        const float second = laid.quads[c.firstOfSecondLine].min.y;
        EXPECT_LT(laid.quads[c.firstOfSecondLine - 1].min.y, second) << c.text;
        // Everything after the break must stay on the second line; the pixel of slack allows for
        // glyph tops that differ slightly.
        for (std::size_t q = c.firstOfSecondLine; q < laid.quads.size(); ++q)
            EXPECT_GE(laid.quads[q].min.y, second - 1.0f) << c.text << " glyph " << q;
    }
}

TEST_F(TextLayoutTest, TheNineAlignmentsPlaceTheBlockInTheBox) {
    const platform::Rect box{{100, 50}, {300, 200}};
    render::TextStyle style;
    style.pixelSize = 20;
    for (int a = 0; a < 9; ++a) {
        style.alignment = static_cast<TextAnchor>(a);
        const Laid laid = lay("Mixed 中文", box, style);
        // Relies on TextAnchor listing its values row by row from the top left: 5 gives row 1,
        // column 2, the middle of the right edge.
        const int row = a / 3, column = a % 3;
        const glm::vec2 lo = laid.min(), hi = laid.max();
        const float left = lo.x - box.min.x, right = box.max().x - hi.x;
        const float top = lo.y - box.min.y, bottom = box.max().y - hi.y;
        SCOPED_TRACE(a);
        if (column == 0) {
            EXPECT_LT(left, 4.0f);
        }
        if (column == 1) {
            EXPECT_NEAR(left, right, 3.0f);
        }
        if (column == 2) {
            EXPECT_LT(right, 4.0f);
        }
        if (row == 0) {
            EXPECT_LT(top, 10.0f);
        }
        if (row == 1) {
            EXPECT_NEAR(top, bottom, 8.0f);
        }
        if (row == 2) {
            EXPECT_LT(bottom, 10.0f);
        }
    }
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedOnceAndBoldIsWider) {
    render::TextStyle style;
    style.pixelSize = 18;
    (void)lay("货物 cargo", {{0, 0}, {400, 100}}, style);
    // Counted after the first layout, so laying out the same text in the same style again must add
    // no glyph.
    const std::size_t glyphs = atlas.glyphCount();
    (void)lay("货物 cargo", {{0, 0}, {400, 100}}, style);
    EXPECT_EQ(atlas.glyphCount(), glyphs);
    EXPECT_GT(atlas.glyph(0, 18, true, U'W').advance, atlas.glyph(0, 18, false, U'W').advance);
}

TEST(Utf8, MalformedBytesGiveReplacementCharactersAndStop) {
    // The bytes are "a", the three-byte form of 中, FF, which can never occur in UTF-8, and a
    // three-byte sequence cut off after two bytes. The cut sequence gives one replacement
    // character, not two.
    const std::string text = "a\xE4\xB8\xAD\xFF\xE4\xB8";
    std::vector<char32_t> out;
    // The loop has no step of its own: nextCodepoint moves i forward, and must do so on malformed
    // bytes too, or this would never end.
    for (std::size_t i = 0; i < text.size();) out.push_back(render::nextCodepoint(text, i));
    EXPECT_EQ(out, (std::vector<char32_t>{U'a', U'中', 0xFFFD, 0xFFFD}));
}

}  // namespace
