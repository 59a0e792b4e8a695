#include "render/text_layout.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace render {

// Full-width punctuation falls in these ranges too, so a mark such as U+FF0C passes both this test
// and closesLine; layout has to ask both.
bool breaksFreely(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, kana, CJK symbols and ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);
}

namespace {
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}
/// Closing punctuation stays on the line of the character before it.
bool closesLine(char32_t c) {
    constexpr std::u32string_view kClosing = U"，。、；：！？）》」』】〉”’,.;:!?)]}";
    return kClosing.find(c) != std::u32string_view::npos;
}
/// Opening punctuation stays on the line of the character after it: no line ends with it.
bool opensLine(char32_t c) {
    constexpr std::u32string_view kOpening = U"（《「『【〈“‘([{";
    return kOpening.find(c) != std::u32string_view::npos;
}
}  // namespace

// Takes the half-open range [begin, end). For "ab" and two spaces, 0 to 4 is stored as 0 to 2, so
// right and centre alignment ignore the spaces. A range of spaces alone becomes an empty line of
// width 0.
void TextLayout::pushLine(std::size_t begin, std::size_t end) {
    std::size_t last = end;
    while (last > begin && isSpace(items_[last - 1].cp)) --last;  // trailing spaces take no room
    float width = 0.0f;
    for (std::size_t i = begin; i < last; ++i)
        if (items_[i].glyph) width += items_[i].glyph->advance;
    lines_.push_back({begin, last, width});
}

int TextLayout::layout(GlyphAtlas& atlas, std::string_view text, const TextStyle& style,
                       const platform::Rect& rect, std::vector<GlyphQuad>& out) {
    items_.clear();
    lines_.clear();
    if (text.empty() || style.pixelSize <= 0) return 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = nextCodepoint(text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            items_.push_back({cp, nullptr});
            continue;
        }
        items_.push_back({cp, &atlas.glyph(style.font, style.pixelSize, style.bold, cp)});
    }

    const bool wrap = style.horizontal == platform::HorizontalOverflow::Wrap;
    const float width = rect.width();
    std::size_t begin = 0;
    std::size_t breakAt = 0;  // a place the current line may end before; 0: none yet
    float x = 0.0f;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (!item.glyph) {
            pushLine(begin, i);
            begin = i + 1;
            breakAt = 0;
            x = 0.0f;
            continue;
        }
        const float advance = item.glyph->advance;
        // Closing punctuation hangs past the edge rather than open the next line.
        if (wrap && i > begin && !isSpace(item.cp) && !closesLine(item.cp) && x + advance > width) {
            const std::size_t end = breakAt > begin ? breakAt : i;
            pushLine(begin, end);
            begin = end;
            while (begin < i && isSpace(items_[begin].cp)) ++begin;
            breakAt = 0;
            x = 0.0f;
            for (std::size_t k = begin; k < i; ++k) x += items_[k].glyph->advance;
        }
        if (breaksFreely(item.cp) && i > begin && !closesLine(item.cp) && !opensLine(items_[i - 1].cp))
            breakAt = i;
        x += advance;
        if ((isSpace(item.cp) || breaksFreely(item.cp)) && !opensLine(item.cp)) breakAt = i + 1;
    }
    pushLine(begin, items_.size());

    const LineMetrics m = atlas.metrics(style.font, style.pixelSize);
    const float lineHeight = std::max(m.height, 1.0f);
    std::size_t shown = lines_.size();
    if (style.vertical == platform::VerticalOverflow::Truncate) {
        // Lines that would reach below the rectangle are cut; the first always shows, so a box
        // drawn a little too small still says something.
        const auto fit = static_cast<std::size_t>(std::floor(rect.height() / lineHeight + 1e-3f));
        shown = std::clamp<std::size_t>(fit, 1, lines_.size());
    }
    const float block = lineHeight * static_cast<float>(shown);
    const int anchor = static_cast<int>(style.alignment);
    const int row = anchor / 3, column = anchor % 3;  // upper/middle/lower, left/centre/right
    float top = rect.min.y;
    if (row == 1) top += (rect.height() - block) * 0.5f;
    if (row == 2) top += rect.height() - block;
    top = std::round(top);

    const float texel = 1.0f / static_cast<float>(GlyphAtlas::kAtlasSize);
    for (std::size_t l = 0; l < shown; ++l) {
        const Line& line = lines_[l];
        float pen = rect.min.x;
        if (column == 1) pen += (width - line.width) * 0.5f;
        if (column == 2) pen += width - line.width;
        pen = std::round(pen);
        const float baseline = top + m.ascender + lineHeight * static_cast<float>(l);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const GlyphInfo& g = *items_[i].glyph;
            if (g.w > 0 && g.h > 0) {
                const glm::vec2 min(std::round(pen) + static_cast<float>(g.left),
                                    baseline - static_cast<float>(g.top));
                out.push_back({min, min + glm::vec2(g.w, g.h), glm::vec2(g.x, g.y) * texel,
                               glm::vec2(g.x + g.w, g.y + g.h) * texel});
            }
            pen += g.advance;
        }
    }
    return static_cast<int>(shown);
}

}  // namespace render
