#pragma once
// Pictures in and out: PNG files decoded to RGBA (stb_image) and RGBA written as PNG
// (stb_image_write). Rows run from the top of the picture down.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace render {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< width * height * 4 bytes, top row first
};

/// nullopt with the reason in `error` when the file cannot be read or is not a picture.
[[nodiscard]] std::optional<RgbaImage> readPng(const std::filesystem::path& file,
                                               std::string& error);
/// False when the file cannot be written.
[[nodiscard]] bool writePng(const std::filesystem::path& file, const RgbaImage& image);

/// Turns rows read from OpenGL (bottom row first) into a picture (top row first).
void flipRows(RgbaImage& image);

}  // namespace render
