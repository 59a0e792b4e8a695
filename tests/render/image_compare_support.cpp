/*
 * Decides whether a drawn picture matches its stored reference and leaves files that explain a
 * mismatch. The drawn picture is saved first, then the reference is read, the sizes are compared,
 * and only then are pixels counted, since the counting relies on equal sizes. When the environment
 * asks for an update, the picture becomes the reference and no comparison takes place.
 */
#include "render/image_compare_support.hpp"

#include <cstdlib>

namespace cargo_test {

namespace {
const std::filesystem::path kReferences = CARGO_TEST_FIXTURES "/../render/references";
// Fixed at program start, so a later change of working directory does not move the output.
const std::filesystem::path kOutput = std::filesystem::current_path() / "render_output";
}  // namespace

// The loop is bounded by `a` alone and uses the same index into `b`, so the caller must make sure
// the sizes agree.
long differingPixels(const render::RgbaImage& a, const render::RgbaImage& b,
                     render::RgbaImage* diff) {
    if (diff) *diff = b;
    long count = 0;
    for (std::size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
        bool differs = false;
        // Values are widened to int so the difference can go negative. With a tolerance of 8, 100
        // against 108 still matches and 100 against 109 does not.
        for (int c = 0; c < 4; ++c)
            differs = differs ||
                      std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > kChannelTolerance;
        if (differs) ++count;
        if (diff) {
            // Matching pixels keep a third of the reference's brightness, 210 becoming 70, so the
            // pure red ones stand out.
            for (int c = 0; c < 3; ++c)
                diff->pixels[i + c] =
                    differs ? (c == 0 ? 255 : 0) : static_cast<std::uint8_t>(b.pixels[i + c] / 3);
            diff->pixels[i + 3] = 255;
        }
    }
    return count;
}

Comparison compareWithReference(const render::RgbaImage& actual, const std::string& name) {
    const std::filesystem::path reference = kReferences / (name + ".png");
    const char* update = std::getenv("CARGO_UPDATE_REFERENCES");
    // Only the exact value "1" switches to updating; anything else compares as usual.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(kReferences);
        if (!render::writePng(reference, actual))
            return {false, "cannot write " + reference.string()};
        return {true, {}};
    }
    std::filesystem::create_directories(kOutput);
    // Written before the reference is looked for, so that the message about a missing reference
    // can point to an existing picture.
    const std::filesystem::path drawn = kOutput / (name + ".png");
    (void)render::writePng(drawn, actual);
    std::string error;
    const auto expected = render::readPng(reference, error);
    if (!expected)
        return {false, "no reference " + reference.string() + " (" + error +
                           "); the picture drawn is " + drawn.string() +
                           " (CARGO_UPDATE_REFERENCES=1 makes it the reference)"};
    if (expected->width != actual.width || expected->height != actual.height)
        return {false, "the reference is " + std::to_string(expected->width) + "x" +
                           std::to_string(expected->height) + ", the picture drawn " +
                           std::to_string(actual.width) + "x" + std::to_string(actual.height)};
    render::RgbaImage diff;
    const long differing = differingPixels(actual, *expected, &diff);
    // Rounded down: 640 x 360 gives 230.4, so 230 differing pixels pass and 231 fail.
    const long allowed = static_cast<long>(kMaxDifferingShare * actual.width * actual.height);
    if (differing <= allowed) return {true, {}};
    const std::filesystem::path diffFile = kOutput / (name + ".diff.png");
    (void)render::writePng(diffFile, diff);
    return {false, std::to_string(differing) + " pixels differ from " + reference.string() +
                       " (at most " + std::to_string(allowed) + " may); drawn: " + drawn.string() +
                       ", diff: " + diffFile.string()};
}

}  // namespace cargo_test
