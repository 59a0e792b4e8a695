#pragma once
// Lays a text label's text out in its rectangle: lines broken at the rectangle's width (at
// spaces, and between Chinese, Japanese and Korean characters, which need none) or run on past
// it, lines below the rectangle cut or run on, and the block placed by the nine alignments.
// Positions are screen pixels from the top-left corner, y downwards. The buffers are kept from
// call to call, so laying out text of a size seen before allocates nothing.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/ui_graphics.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "render/glyph_atlas.hpp"

namespace render {

struct TextStyle {
    int font = 0;
    int pixelSize = 14;  ///< pixels per em
    bool bold = false;
    platform::TextAnchor alignment = platform::TextAnchor::UpperLeft;
    platform::HorizontalOverflow horizontal = platform::HorizontalOverflow::Wrap;
    platform::VerticalOverflow vertical = platform::VerticalOverflow::Truncate;
};

/// One glyph on screen: its rectangle in pixels and its place in the atlas (0..1).
struct GlyphQuad {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;
};

class TextLayout {
public:
    /// Appends the quads of `text` laid out in `rect` (pixels, `min` its top-left corner).
    /// Returns the number of lines shown.
    int layout(GlyphAtlas& atlas, std::string_view text, const TextStyle& style,
               const platform::Rect& rect, std::vector<GlyphQuad>& out);

private:
    struct Item {
        char32_t cp;
        const GlyphInfo* glyph;  ///< nullptr for a line break
    };
    struct Line {
        std::size_t begin, end;
        float width;
    };
    void pushLine(std::size_t begin, std::size_t end);

    std::vector<Item> items_;
    std::vector<Line> lines_;
};

/// Whether a line may break before or after this character without a space (CJK scripts).
[[nodiscard]] bool breaksFreely(char32_t cp);

}  // namespace render
