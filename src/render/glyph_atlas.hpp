#pragma once
// Glyphs rasterised by FreeType on first use into one 8-bit coverage atlas, and the fonts they
// come from: the game's default font (WenQuanYi Micro Hei, which holds Chinese and Latin) and
// font resources (TrueType/OpenType files among the stored resources, ".ttf" added to a name
// without an extension). A font that cannot be opened falls back to the default with one log
// line naming it.
//
// Sizes are whole pixels per em. Bold is synthesised by emboldening the outline. The atlas is
// kAtlasSize square; it fills in shelves and reports the rows that changed since it was last
// uploaded. When it is full, further new glyphs are drawn as nothing (logged once).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/log.hpp"

namespace render {

struct GlyphInfo {
    /// Place in the atlas, pixels; w or h 0 for a glyph with nothing to draw (a space).
    int x = 0, y = 0, w = 0, h = 0;
    /// From the pen on the baseline to the bitmap's left edge and up to its top edge, pixels.
    int left = 0, top = 0;
    /// Pen advance, pixels.
    float advance = 0.0f;
};

/// Vertical metrics of a font at one size, pixels.
struct LineMetrics {
    float ascender = 0.0f;  ///< baseline below the line's top
    float height = 0.0f;    ///< baseline to baseline
};

class GlyphAtlas {
public:
    static constexpr int kAtlasSize = 2048;
    /// The default font's file.
    static std::filesystem::path defaultFontFile();

    /// `log` receives the lines about fonts that cannot be opened and a full atlas (standard
    /// error while there is none).
    explicit GlyphAtlas(std::shared_ptr<platform::Log> log);
    void setLog(std::shared_ptr<platform::Log> log) { log_ = std::move(log); }
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Whether the default font could be opened (nothing is drawn as text without it).
    [[nodiscard]] bool ready() const { return !faces_.empty(); }

    /// The index of a font opened before under `name` (0, the default, for an empty name).
    [[nodiscard]] std::optional<int> findFont(std::string_view name) const;
    /// Opens the font resource `name` at `file` (nullptr: it is missing) and keeps its index
    /// under the name; a font that cannot be opened is logged and gives the default, 0.
    int openFont(std::string_view name, const std::filesystem::path* file);

    /// The glyph of `codepoint`, rasterised now if it is new. A codepoint the font lacks gives
    /// the font's missing-glyph box.
    const GlyphInfo& glyph(int font, int pixelSize, bool bold, char32_t codepoint);
    [[nodiscard]] LineMetrics metrics(int font, int pixelSize) const;

    /// Coverage, kAtlasSize x kAtlasSize, one byte a pixel, row 0 at the top.
    [[nodiscard]] const std::uint8_t* pixels() const { return pixels_.data(); }
    /// Rows [dirtyBegin, dirtyEnd) changed since markUploaded(); empty when dirtyEnd <= dirtyBegin.
    [[nodiscard]] int dirtyBegin() const { return dirtyBegin_; }
    [[nodiscard]] int dirtyEnd() const { return dirtyEnd_; }
    void markUploaded() { dirtyBegin_ = kAtlasSize, dirtyEnd_ = 0; }
    [[nodiscard]] std::size_t glyphCount() const { return glyphs_.size(); }

private:
    struct Face;
    bool place(int w, int h, int& x, int& y);
    static std::uint64_t key(int font, int size, bool bold, char32_t cp) {
        return (static_cast<std::uint64_t>(font) << 48) | (static_cast<std::uint64_t>(size) << 33) |
               (static_cast<std::uint64_t>(bold) << 32) | cp;
    }

    void logError(const std::string& line) const;
    std::shared_ptr<platform::Log> log_;
    void* library_ = nullptr;  ///< FT_Library
    std::vector<std::unique_ptr<Face>> faces_;
    std::map<std::string, int, std::less<>> fontByName_;
    std::unordered_map<std::uint64_t, GlyphInfo> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int dirtyBegin_ = 0, dirtyEnd_ = 0;
    bool fullLogged_ = false;
    GlyphInfo empty_;
};

/// Decodes one UTF-8 sequence at `i` and moves past it; malformed bytes give U+FFFD.
char32_t nextCodepoint(std::string_view text, std::size_t& i);

}  // namespace render
