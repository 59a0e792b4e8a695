/*
 * Turns a codepoint in a given font, size and weight into a rectangle of coverage pixels,
 * rasterising it once and answering from a map afterwards. A new glyph goes from glyph() through
 * FreeType to place(), which finds room on a shelf; its pixels are then copied in and the touched
 * rows join the dirty range. Font index 0 is the default face, so an empty face list means no text
 * at all, and the lookups test for that before they index a face.
 */
#include "render/glyph_atlas.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "platform/core/asset_root.hpp"

namespace render {

struct GlyphAtlas::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

void GlyphAtlas::logError(const std::string& line) const {
    if (log_)
        log_->error(line);
    else
        std::cerr << line << "\n";
}

std::filesystem::path GlyphAtlas::defaultFontFile() {
    // The installed game names its font in font-choice.txt beside its scenes (first line);
    // without one, the font of the Debian package the game depends on.
    static const std::filesystem::path chosen = [] {
        // Read at the first call and kept for the life of the process, so a later change to the
        // file shows only after a restart. A blank first line falls through to the packaged font.
        std::ifstream in(platform::assetRoot() / "font-choice.txt");
        std::string line;
        if (in && std::getline(in, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (!line.empty()) return std::filesystem::path(line);
        }
        return std::filesystem::path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    }();
    return chosen;
}

GlyphAtlas::GlyphAtlas(std::shared_ptr<platform::Log> log)
    : log_(std::move(log)), pixels_(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        logError("text: FreeType could not start; labels are drawn without text");
        return;
    }
    library_ = lib;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(lib, defaultFontFile().c_str(), 0, &face->face) != 0) {
        logError("text: the default font " + defaultFontFile().string() +
                 " cannot be opened; labels are drawn without text");
        // The library stays open for the destructor to close; faces_ stays empty, which is what
        // ready() reports.
        return;
    }
    faces_.push_back(std::move(face));
    dirtyEnd_ = kAtlasSize;  // the first upload sends the whole (cleared) atlas
}

GlyphAtlas::~GlyphAtlas() {
    // Faces go before the library: FT_Done_FreeType destroys the faces still open, and each Face
    // would then release a dead handle.
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::optional<int> GlyphAtlas::findFont(std::string_view name) const {
    if (name.empty() || faces_.empty()) return 0;
    if (auto it = fontByName_.find(name); it != fontByName_.end()) return it->second;
    return std::nullopt;
}

int GlyphAtlas::openFont(std::string_view name, const std::filesystem::path* file) {
    // Without a default face findFont answers 0 for every name, so the code below runs only with a
    // live library_ and with index 0 taken.
    if (auto known = findFont(name)) return *known;
    int index = 0;
    auto face = std::make_unique<Face>();
    if (!file) {
        logError("font \"" + std::string(name) +
                 "\" not found among the stored resources; the default font is used");
    } else if (FT_New_Face(static_cast<FT_Library>(library_), file->c_str(), 0, &face->face) != 0) {
        logError("font \"" + std::string(name) + "\" (" + file->string() +
                 ") is not a font file; the default font is used");
    } else {
        index = static_cast<int>(faces_.size());
        faces_.push_back(std::move(face));
    }
    // Failures are stored too, so a bad font is logged once per name and not tried again.
    fontByName_.emplace(std::string(name), index);
    return index;
}

LineMetrics GlyphAtlas::metrics(int font, int pixelSize) const {
    if (faces_.empty()) return {static_cast<float>(pixelSize), static_cast<float>(pixelSize)};
    const FT_Face f = faces_[static_cast<std::size_t>(font)]->face;
    // Font units to pixels: at 20 pixels with 2048 units per em, an ascender of 1900 gives 18.55,
    // rounded to 19.
    const float scale = static_cast<float>(pixelSize) / static_cast<float>(f->units_per_EM);
    return {std::round(static_cast<float>(f->ascender) * scale),
            std::round(static_cast<float>(f->height) * scale)};
}

// Fills the atlas left to right in shelves as tall as their tallest glyph, with a blank pixel
// around each glyph. From x = 1 a glyph 10 wide puts the next one at x = 12.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const GlyphInfo& GlyphAtlas::glyph(int font, int pixelSize, bool bold, char32_t codepoint) {
    // The key gives the size 15 bits, so sizes must stay below 32768 to keep clear of the font's
    // bits.
    const std::uint64_t k = key(font, pixelSize, bold, codepoint);
    if (auto it = glyphs_.find(k); it != glyphs_.end()) return it->second;
    if (faces_.empty()) return empty_;
    const FT_Face f = faces_[static_cast<std::size_t>(font)]->face;
    GlyphInfo info;
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) == 0 &&
        FT_Load_Char(f, codepoint, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
        // Emboldening changes the outline and its advance, so it comes before rendering and before
        // the advance is read.
        if (bold) FT_GlyphSlot_Embolden(f->glyph);
        if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = f->glyph->bitmap;
            // FreeType counts advances in 1/64 pixel: 640 is 10 pixels.
            info.advance = static_cast<float>(f->glyph->advance.x) / 64.0f;
            info.left = f->glyph->bitmap_left;
            info.top = f->glyph->bitmap_top;
            const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            if (w > 0 && h > 0) {
                int x = 0, y = 0;
                if (place(w, h, x, y)) {
                    // Row by row, because the bitmap's pitch may be wider than w.
                    for (int row = 0; row < h; ++row)
                        std::copy_n(bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch, w,
                                    &pixels_[static_cast<std::size_t>(y + row) * kAtlasSize + x]);
                    info.x = x, info.y = y, info.w = w, info.h = h;
                    dirtyBegin_ = std::min(dirtyBegin_, y);
                    dirtyEnd_ = std::max(dirtyEnd_, y + h);
                } else if (!fullLogged_) {
                    fullLogged_ = true;
                    logError("text: the glyph atlas is full; new characters are not drawn");
                }
            }
        }
    }
    // Failed and unplaced glyphs are cached as well, so they are not rasterised again. An unplaced
    // one keeps its advance, and the text around it keeps its spacing. The returned reference
    // survives later insertions, as unordered_map does not move its elements.
    return glyphs_.emplace(k, info).first->second;
}

// Needs i < s.size(). The bytes E4 B8 AD give 4, then 0x138, then 0x4E2D, and move i by 3.
char32_t nextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Stops on the offending byte so that it is decoded next: C3 41 gives U+FFFD and then
            // 'A'.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace render
