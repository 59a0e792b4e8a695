#pragma once
// Screenshot comparison for the render tests: a picture matches its reference when at most
// kMaxDifferingShare of its pixels differ by more than kChannelTolerance in any channel. A
// mismatch leaves the picture drawn and a diff picture (differing pixels red over a dimmed copy
// of the reference) in the test's output folder.

#include <filesystem>
#include <string>

#include "render/image_io.hpp"

namespace cargo_test {

inline constexpr int kChannelTolerance = 8;
inline constexpr double kMaxDifferingShare = 0.001;

struct Comparison {
    bool matches = false;
    std::string message;  ///< why not, with the files written
};

/// Compares `actual` with tests/render/references/NAME.png. With CARGO_UPDATE_REFERENCES=1 in
/// the environment the reference is written from `actual` instead (and the comparison holds).
[[nodiscard]] Comparison compareWithReference(const render::RgbaImage& actual,
                                              const std::string& name);

/// Pixels of `a` and `b` (of one size) that differ by more than the tolerance.
[[nodiscard]] long differingPixels(const render::RgbaImage& a, const render::RgbaImage& b,
                                   render::RgbaImage* diff = nullptr);

}  // namespace cargo_test
