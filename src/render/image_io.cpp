#include "render/image_io.hpp"

#include <algorithm>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/input_file.hpp"

namespace render {

namespace {
/// Pictures larger than this on a side are refused before they are decoded: 8192 x 8192 RGBA is
/// 256 MiB, more than any texture of the game needs and more than a phone should spend on one.
constexpr int kMaxSide = 8192;
}  // namespace

std::optional<RgbaImage> readPng(const std::filesystem::path& file, std::string& error) {
    std::string bytes;
    try {
        platform::InputFileRule rule;
        rule.maxBytes = platform::input_limits::kPicture;
        bytes = platform::readInputFile(file, rule);
    } catch (const platform::InputFileError& e) {
        error = e.what();
        return std::nullopt;
    }
    const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());  // within the picture bound, so an int
    int w = 0, h = 0, channels = 0;
    if (stbi_info_from_memory(encoded, length, &w, &h, &channels) && (w > kMaxSide || h > kMaxSide)) {
        error = "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                std::to_string(kMaxSide) + " on a side";
        return std::nullopt;
    }
    stbi_uc* data = stbi_load_from_memory(encoded, length, &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = why ? why : "cannot be read";
        return std::nullopt;
    }
    RgbaImage image{w, h, {}};
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

bool writePng(const std::filesystem::path& file, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    return stbi_write_png(file.c_str(), image.width, image.height, 4, image.pixels.data(),
                          image.width * 4) != 0;
}

void flipRows(RgbaImage& image) {
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* a = &image.pixels[static_cast<std::size_t>(y) * row];
        std::uint8_t* b = &image.pixels[static_cast<std::size_t>(image.height - 1 - y) * row];
        std::swap_ranges(a, a + row, b);
    }
}

}  // namespace render
