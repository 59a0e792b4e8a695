// Pictures read from outside: the same file check as every other file of the game, and a size
// in pixels checked before anything is decoded.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "render/image_io.hpp"

namespace fs = std::filesystem;

namespace {

/// The signature and header chunk of a PNG of `width` x `height` RGBA pixels, and no data.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string s = "\x89PNG\r\n\x1a\n";
    auto be32 = [&s](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
    };
    be32(13);
    s += "IHDR";
    be32(width);
    be32(height);
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // the chunk's check value, which the size check does not need
    return s;
}

}  // namespace

TEST(Pictures, RefusedBeforeDecodingWithOneReason) {
    const fs::path dir = fs::temp_directory_path() / ("cargo-pictures-" + std::to_string(::getpid()));
    fs::create_directories(dir / "a folder.png");
    std::ofstream(dir / "huge.png", std::ios::binary) << pngHeader(9000, 9000);
    std::ofstream(dir / "broken.png", std::ios::binary) << "not a picture";
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c : {Case{"a folder.png", "is a folder"},
                          Case{"missing.png", "cannot be read"},
                          Case{"huge.png", "is 9000 x 9000 pixels, more than 8192 on a side"}}) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_FALSE(render::readPng(dir / c.file, error));
        EXPECT_EQ(error, c.reason);
    }
    std::string error;
    EXPECT_FALSE(render::readPng(dir / "broken.png", error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}
