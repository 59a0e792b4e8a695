// Draws the game's icon: a yellow truck with a brown crate on a blue rounded square, as an
// RGBA PNG of SIZE x SIZE pixels.
//
//     cargo-icon-maker OUT.png SIZE

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Colour = std::array<std::uint8_t, 4>;

struct Picture {
    int size;
    std::vector<std::uint8_t> rgba;
    explicit Picture(int n) : size(n), rgba(static_cast<std::size_t>(n) * n * 4, 0) {}

    /// Fills the rectangle given in fractions of the side (x to the right, y downwards).
    void box(double x0, double y0, double x1, double y1, Colour c) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double fx = (x + 0.5) / size, fy = (y + 0.5) / size;
                if (fx >= x0 && fx < x1 && fy >= y0 && fy < y1) put(x, y, c);
            }
    }
    void disc(double cx, double cy, double r, Colour c) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double fx = (x + 0.5) / size - cx, fy = (y + 0.5) / size - cy;
                if (fx * fx + fy * fy <= r * r) put(x, y, c);
            }
    }
    /// The background: a square with corners rounded by `r`.
    void roundedSquare(double r, Colour c) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double fx = (x + 0.5) / size, fy = (y + 0.5) / size;
                const double dx = std::max({r - fx, fx - (1 - r), 0.0});
                const double dy = std::max({r - fy, fy - (1 - r), 0.0});
                if (dx * dx + dy * dy <= r * r) put(x, y, c);
            }
    }
    void put(int x, int y, Colour c) {
        std::copy(c.begin(), c.end(), rgba.begin() + (static_cast<std::size_t>(y) * size + x) * 4);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cargo-icon-maker OUT.png SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "cargo-icon-maker: SIZE must be 16 to 1024\n");
        return 2;
    }
    Picture p(size);
    p.roundedSquare(0.18, {40, 110, 200, 255});           // sky
    p.box(0.0, 0.74, 1.0, 0.82, {70, 70, 78, 255});       // road
    p.box(0.10, 0.46, 0.62, 0.70, {240, 190, 30, 255});   // load bed
    p.box(0.62, 0.36, 0.88, 0.70, {250, 205, 40, 255});   // cab
    p.box(0.68, 0.41, 0.84, 0.52, {180, 225, 250, 255});  // window
    p.box(0.18, 0.22, 0.48, 0.46, {150, 95, 45, 255});    // crate
    p.box(0.18, 0.32, 0.48, 0.35, {110, 65, 30, 255});    // crate band
    for (double cx : {0.24, 0.52, 0.76}) {
        p.disc(cx, 0.72, 0.075, {25, 25, 25, 255});
        p.disc(cx, 0.72, 0.03, {190, 190, 190, 255});
    }
    if (!stbi_write_png(argv[1], size, size, 4, p.rgba.data(), size * 4)) {
        std::fprintf(stderr, "cargo-icon-maker: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
