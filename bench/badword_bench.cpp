// The sensitive-word test "does this text contain a listed word": the plain walk (each word
// searched for in turn with std::string::find) against the word matcher's automaton, over 10,000
// generated Chinese words and a 1,000-character text that holds none of them. The plain walk
// costs words × text; the automaton one step per byte of the text.
//
// figure badword-speedup = plain walk ÷ word matcher (goal: at least 100), the median over
//                          rounds in which the two are interleaved (bench::interleavedMedian)

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "compliance/word_matcher.hpp"

namespace {

constexpr int kWords = 10000;
constexpr int kTextCharacters = 1000;
constexpr double kSpeedupGoal = 100.0;

/// One CJK ideograph (U+4E00 + offset) in UTF-8.
void appendIdeograph(std::string& out, unsigned offset) {
    const unsigned cp = 0x4E00 + offset;
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

struct Data {
    std::vector<std::string> words;
    std::string text;
    compliance::WordMatcher matcher;

    Data() {
        // Words of 2 to 4 ideographs from the first 3,000; the text from the next 1,000, so no
        // word can occur in it while both share their leading UTF-8 bytes.
        std::mt19937 random(7u);
        words.reserve(kWords);
        for (int i = 0; i < kWords; ++i) {
            std::string w;
            const int length = 2 + static_cast<int>(random() % 3);
            for (int k = 0; k < length; ++k) appendIdeograph(w, random() % 3000);
            words.push_back(std::move(w));
        }
        for (int i = 0; i < kTextCharacters; ++i) appendIdeograph(text, 3000 + random() % 1000);
        matcher = compliance::WordMatcher(words);
    }
};

const Data& data() {
    static const Data d;
    return d;
}

bool plainWalk(const std::vector<std::string>& words, const std::string& text) {
    for (const std::string& w : words)
        if (!w.empty() && text.find(w) != std::string::npos) return true;
    return false;
}

void BM_PlainWalk(benchmark::State& state) {
    const Data& d = data();
    for (auto _ : state) benchmark::DoNotOptimize(plainWalk(d.words, d.text));
}
BENCHMARK(BM_PlainWalk);

void BM_WordMatcher(benchmark::State& state) {
    const Data& d = data();
    for (auto _ : state) benchmark::DoNotOptimize(d.matcher.containsAny(d.text));
}
BENCHMARK(BM_WordMatcher);

}  // namespace

/// Both walks give the same answer on every text of a table, and the expected one: the timed
/// text holds no word, and words planted at its start, middle and end, or standing alone, are
/// found. A speed-up of a matcher that answers wrongly means nothing.
bool walksAgree(const Data& d) {
    const std::string& first = d.words.front();
    const std::string& last = d.words.back();
    const std::string half = d.text.substr(0, d.text.size() / 2);  // whole ideographs: 3 bytes each
    struct Case {
        const char* what;
        std::string text;
        bool holdsWord;
    };
    const Case cases[] = {
        {"the timed text", d.text, false},
        {"an empty text", "", false},
        {"a word alone", last, true},
        {"a word at the start", first + d.text, true},
        {"a word in the middle", half + last + half, true},
        {"a word at the end", d.text + first, true},
        // One ideograph of a word is no word (words have two to four, the text none of theirs).
        {"a word cut short", first.substr(0, 3) + d.text, false},
    };
    bool agree = true;
    for (const Case& c : cases) {
        const bool plain = plainWalk(d.words, c.text);
        const bool ours = d.matcher.containsAny(c.text);
        if (plain != ours || ours != c.holdsWord) {
            std::fprintf(stderr, "badword_bench: %s: plain walk %d, word matcher %d, expected %d\n",
                         c.what, plain, ours, c.holdsWord);
            agree = false;
        }
    }
    return agree;
}

int main(int argc, char** argv) {
    if (!walksAgree(data())) return 1;
    bench::Session session(argc, argv);
    session.run();
    // The session's figures are goals of "at most"; a speed-up is a goal of "at least", so
    // this figure is printed here in the same form.
    // The figure divides two times thousands of times apart: they are measured interleaved
    // finely, so that both see the machine as it is at the moment.
    const Data& d = data();
    const double speedup =
        bench::interleavedMedian({[&] { benchmark::DoNotOptimize(plainWalk(d.words, d.text)); },
                                  [&] { benchmark::DoNotOptimize(d.matcher.containsAny(d.text)); }},
                                 [](const std::vector<double>& s) { return s[0] / s[1]; });
    int status = session.finish();
    std::printf("badword-speedup: %.4g (goal: at least %g, %s)\n", speedup, kSpeedupGoal,
                speedup >= kSpeedupGoal ? "met" : "MISSED");
    std::printf("figure badword-speedup = %.4g\n", speedup);
    return status;
}
