// Sound pulled by a host: the ring of 16-bit frames between the game thread and the host's
// reader (every frame once, in order, however the reads are cut; overflow, open and close), and
// the output that mixes into it as the mixer moves on (as many frames as the game's clock says,
// the same samples as one offline mix, pause holding the voice where it is).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/audio/pcm_stream.hpp"
#include "platform/audio/pull_audio_output.hpp"
#include "test_world.hpp"

namespace {

using platform::PcmStream;
using platform::PullAudioOutput;

/// Frame `n` of a counting stream: left and right together hold the number.
void countingFrame(std::uint64_t n, std::int16_t* out) {
    out[0] = static_cast<std::int16_t>(n & 0x7fff);
    out[1] = static_cast<std::int16_t>((n >> 15) & 0x7fff);
}
std::uint64_t frameNumber(const std::int16_t* f) {
    return static_cast<std::uint64_t>(f[0]) | (static_cast<std::uint64_t>(f[1]) << 15);
}

/// Writes `frames` counting frames from `next` on.
bool writeCounting(PcmStream& s, std::uint64_t& next, std::size_t frames) {
    std::vector<std::int16_t> buf(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) countingFrame(next + i, &buf[i * 2]);
    const bool ok = s.write(buf.data(), frames);
    if (ok) next += frames;
    return ok;
}

/// Reads up to `frames` and checks they count on from `expected`; returns how many came.
std::size_t readCounting(PcmStream& s, std::uint64_t& expected, std::size_t frames) {
    std::vector<std::int16_t> buf(frames * 2 + 2, 0x5555);
    const std::size_t got = s.read(buf.data(), frames);
    for (std::size_t i = 0; i < got; ++i) EXPECT_EQ(frameNumber(&buf[i * 2]), expected + i) << i;
    EXPECT_EQ(buf[frames * 2], 0x5555) << "nothing written past what was asked";
    expected += got;
    return got;
}

TEST(PcmStream, EveryFrameOnceAndInOrderHoweverReadsAreCut) {
    struct Case {
        std::size_t capacity;
        std::vector<std::size_t> writes, reads;  ///< taken in turn, round and round
    };
    const Case cases[] = {
        {16, {3}, {5}},           // reads larger than writes: short reads
        {16, {7, 9}, {2, 1, 3}},  // odd sizes wrapping round the ring
        {64, {800}, {0}},         // a write larger than the ring never fits
        {1024, {800, 801}, {333, 1, 1000}},
    };
    for (const Case& c : cases) {
        PcmStream s(c.capacity);
        s.open();
        std::uint64_t next = 0, expected = 0, dropped = 0;
        for (int turn = 0; turn < 200; ++turn) {
            const std::size_t w = c.writes[turn % c.writes.size()];
            if (!writeCounting(s, next, w)) {
                dropped += w;
                EXPECT_GT(w + (next - expected), s.capacity());
                std::uint64_t skip = next;  // what was waiting is stale now
                EXPECT_EQ(readCounting(s, skip, s.capacity()), 0u);
                expected = next;
                continue;
            }
            // Reads until the ring is empty, in the case's sizes.
            for (std::size_t r = 0;; ++r) {
                const std::size_t want = c.reads[r % c.reads.size()];
                if (want == 0) break;
                if (readCounting(s, expected, want) < want) break;
            }
        }
        EXPECT_EQ(s.dropped(), dropped);
        EXPECT_EQ(s.written(), next);
        if (c.reads[0] != 0) {
            EXPECT_EQ(expected, next) << "capacity " << c.capacity;
        }
    }
}

TEST(PcmStream, OverflowOpenAndCloseSkipWhatIsWaiting) {
    PcmStream s(8);
    std::uint64_t next = 0, expected = 0;
    std::int16_t buf[2 * 8];
    ASSERT_TRUE(writeCounting(s, next, 3));
    EXPECT_EQ(s.read(buf, 8), 0u) << "closed: nothing to read";
    s.open();
    expected = next;
    ASSERT_TRUE(writeCounting(s, next, 5)) << "the 3 skipped hold their room until a read";
    EXPECT_EQ(readCounting(s, expected, 2), 2u) << "frames from before open() are skipped";
    EXPECT_FALSE(writeCounting(s, next, 6)) << "3 waiting + 6 do not fit in 8";
    EXPECT_EQ(s.dropped(), 6u);
    ASSERT_TRUE(writeCounting(s, next, 4)) << "the stale frames hold their room until a read";
    expected = next - 4;
    EXPECT_EQ(readCounting(s, expected, 8), 4u) << "the reader skips to after the overflow";
    ASSERT_TRUE(writeCounting(s, next, 2));
    s.close();
    EXPECT_EQ(s.read(buf, 8), 0u);
    ASSERT_TRUE(writeCounting(s, next, 1));
    s.open();
    EXPECT_EQ(s.read(buf, 8), 0u) << "open() starts after what was written before it";
}

TEST(PcmStream, ASecondReadDuringAReadGetsNothing) {
    PcmStream s(8);
    s.open();
    std::uint64_t next = 0;
    ASSERT_TRUE(writeCounting(s, next, 4));
    std::size_t inner = 99;
    std::int16_t buf[2 * 8];
    const std::size_t outer = s.readInto(
        8, [&](const std::int16_t*, std::size_t, std::size_t) { inner = s.read(buf, 8); });
    EXPECT_EQ(outer, 4u);
    EXPECT_EQ(inner, 0u);
}

TEST(PcmStream, AWriterAndAReaderOnTwoThreads) {
    PcmStream s(256);
    s.open();
    constexpr std::uint64_t kFrames = 400'000;
    std::atomic<std::uint64_t> consumed{0};
    std::thread reader([&] {
        std::uint64_t expected = 0;
        const std::size_t sizes[] = {1, 7, 100, 257, 33};
        for (std::size_t i = 0; expected < kFrames; ++i) {
            if (readCounting(s, expected, sizes[i % 5]) == 0) std::this_thread::yield();
            consumed.store(expected, std::memory_order_release);
        }
    });
    std::uint64_t next = 0;
    const std::size_t sizes[] = {13, 64, 1, 99};
    for (std::size_t i = 0; next < kFrames; ++i) {
        const std::size_t n = std::min<std::uint64_t>(sizes[i % 4], kFrames - next);
        // The test's writer waits for room (the game thread never does: it would drop).
        while (next + n - consumed.load(std::memory_order_acquire) > s.capacity())
            std::this_thread::yield();
        ASSERT_TRUE(writeCounting(s, next, n));
    }
    reader.join();
    EXPECT_EQ(s.dropped(), 0u);
    EXPECT_EQ(consumed.load(), kFrames);
}

// The output through the mixer: a looping mono tune at 22050 Hz, heard at 48 kHz.
class PullAudioOutputTest : public ::testing::Test {
protected:
    PullAudioOutputTest() {
        stream->open();
        std::vector<float> samples(22050 / 7);  // not a whole number of output frames
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.8f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 441.0 *
                                                            static_cast<double>(i) / 22050.0));
        clip = std::make_shared<const platform::AudioClip>("tune", 1, 22050, std::move(samples));
        platform::AudioMixer& mixer = platform::AudioMixer::of(w.rt());
        mixer.addClip(clip);
        auto out = std::make_unique<PullAudioOutput>(stream);
        output = out.get();
        mixer.setOutput(std::move(out));
        source = &w.rt().createObject("Speaker").addComponent<platform::AudioSource>();
        source->clip = "tune";
        source->loop = true;
        source->volume = 0.5f;
    }

    /// A frame of `seconds`, then the mixer's update, as a front end runs them.
    void frame(double seconds) {
        w.rt().setFrameDuration(seconds);
        w.rt().frame();
        platform::AudioMixer::of(w.rt()).update();
    }

    /// Reads everything waiting, in reads of the sizes given in turn.
    std::vector<std::int16_t> pullAll(const std::vector<std::size_t>& sizes) {
        std::vector<std::int16_t> all, buf;
        for (std::size_t i = 0;; ++i) {
            buf.assign(sizes[i % sizes.size()] * 2, 0);
            const std::size_t got = stream->read(buf.data(), sizes[i % sizes.size()]);
            all.insert(all.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got * 2));
            if (got < sizes[i % sizes.size()]) return all;
        }
    }

    /// The clip mixed offline in one go: `frames` frames from clip frame `from`, as 16 bits.
    std::vector<std::int16_t> offline(double from, std::size_t frames) const {
        std::vector<float> mix(frames * 2, 0.0f);
        platform::VoiceSettings settings;
        settings.loop = true;
        settings.volume = 0.5f;
        double at = from;
        (void)platform::mixVoice(*clip, at, settings, PullAudioOutput::kSampleRate, mix.data(),
                                 static_cast<int>(frames));
        std::vector<std::int16_t> out(mix.size());
        for (std::size_t i = 0; i < mix.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::lrint(mix[i] * 32767.0f));
        return out;
    }

    cargo_test::TestWorld w;
    std::shared_ptr<PcmStream> stream = std::make_shared<PcmStream>();
    std::shared_ptr<const platform::AudioClip> clip;
    PullAudioOutput* output = nullptr;
    platform::AudioSource* source = nullptr;
};

TEST_F(PullAudioOutputTest, AsManyFramesAsTheClockSaysAndTheSamplesOfOneOfflineMix) {
    struct Case {
        std::vector<double> frames;  ///< frame durations, taken in turn
        int count;
        std::vector<std::size_t> reads;
    };
    const Case cases[] = {
        {{1.0 / 60.0}, 600, {441}},
        {{1.0 / 59.94, 0.0173, 1e-4}, 900, {1, 313, 2048}},  // 1e-4 s: 4.8 frames
        {{0.25, 1.0 / 120.0}, 40, {4099}},
    };
    for (const Case& c : cases) {  // each case plays the tune from its start
        source->stop();
        const std::uint64_t start = output->framesMixed();
        const double startSeconds = w.rt().time().realTime;
        (void)pullAll({4096});
        source->play();
        std::vector<std::int16_t> heard;
        double seconds = 0.0;
        for (int i = 0; i < c.count; ++i) {
            const double d = c.frames[static_cast<std::size_t>(i) % c.frames.size()];
            frame(d);
            seconds += d;
            const std::vector<std::int16_t> got = pullAll(c.reads);
            heard.insert(heard.end(), got.begin(), got.end());
        }
        const double passed = w.rt().time().realTime - startSeconds;
        const auto expected = static_cast<std::uint64_t>(std::llround(
                                  (startSeconds + passed) * PullAudioOutput::kSampleRate)) -
                              start;
        EXPECT_EQ(heard.size() / 2, expected) << c.count << " frames";
        EXPECT_NEAR(static_cast<double>(heard.size() / 2), seconds * PullAudioOutput::kSampleRate,
                    1.0);
        EXPECT_EQ(heard, offline(0.0, heard.size() / 2)) << c.count << " frames";
        EXPECT_EQ(stream->dropped(), 0u);
    }
}

TEST_F(PullAudioOutputTest, PauseHoldsTheVoiceAndPlayGoesOnFromWhereItWas) {
    source->play();
    for (int i = 0; i < 10; ++i) frame(1.0 / 60.0);
    const std::vector<std::int16_t> before = pullAll({1000});
    ASSERT_EQ(before.size(), 2u * 8000);
    source->pause();
    for (int i = 0; i < 7; ++i) frame(1.0 / 60.0);
    const std::vector<std::int16_t> held = pullAll({777});
    EXPECT_EQ(held, std::vector<std::int16_t>(2 * 5600, 0)) << "silence while paused";
    source->play();
    for (int i = 0; i < 5; ++i) frame(1.0 / 60.0);
    const std::vector<std::int16_t> after = pullAll({1000});
    std::vector<std::int16_t> whole = before;
    whole.insert(whole.end(), after.begin(), after.end());
    EXPECT_EQ(whole, offline(0.0, whole.size() / 2)) << "the tune goes on where it stopped";
    // Master volume 0 is silence at once; stopping ends the voice.
    w.rt().setMasterVolume(0.0f);
    frame(1.0 / 60.0);
    EXPECT_EQ(pullAll({4096}), std::vector<std::int16_t>(2 * 800, 0));
    w.rt().setMasterVolume(1.0f);
    source->stop();
    frame(1.0 / 60.0);
    EXPECT_EQ(pullAll({4096}), std::vector<std::int16_t>(2 * 800, 0));
}

}  // namespace
