// Audio: WAV clips from the stored resources, a source's play / pause / stop / end of clip / loop,
// effective volume under the master volume, the global pause, and clips that are missing or
// malformed. Clips are small RIFF files written to a temporary folder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/scene/resources.hpp"
#include "test_world.hpp"

namespace {

namespace fs = std::filesystem;
using platform::AudioMixer;
using platform::AudioSource;
using platform::HeadlessAudioOutput;

void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}
void putTag(std::vector<std::uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

/// A PCM WAV file: `frames` sample frames of `channels` channels, each sample `value`.
std::vector<std::uint8_t> wav(int channels, int rate, int bits, std::uint32_t frames, int value) {
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(bits / 8);
    const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(channels) * bytesPerSample;
    std::vector<std::uint8_t> b;
    putTag(b, "RIFF");
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<std::uint16_t>(channels));
    put32(b, static_cast<std::uint32_t>(rate));
    put32(b,
          static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(channels) * bytesPerSample);
    put16(b, static_cast<std::uint16_t>(static_cast<std::uint32_t>(channels) * bytesPerSample));
    put16(b, static_cast<std::uint16_t>(bits));
    putTag(b, "data");
    put32(b, dataBytes);
    for (std::uint32_t i = 0; i < frames * static_cast<std::uint32_t>(channels); ++i) {
        if (bits == 8)
            b.push_back(static_cast<std::uint8_t>(value));
        else
            put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    return b;
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        root_ = fs::temp_directory_path() /
                ("cargo-audio-test-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "sounds");
        write("sounds/half.wav", wav(1, 8000, 16, 4000, 16384));  // 0.5 s
        w.rt().setResources(std::make_shared<platform::ResourceStore>(root_, w.rt().services().log));
    }
    ~AudioTest() override {
        w.runtime.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(root_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    AudioSource& source(const std::string& clip, bool loop = false) {
        auto& s = w.rt().createObject("Speaker").addComponent<AudioSource>();
        s.clip = clip;
        s.loop = loop;
        return s;
    }

    HeadlessAudioOutput& output() {
        return dynamic_cast<HeadlessAudioOutput&>(AudioMixer::of(w.rt()).output());
    }

    fs::path root_;
    cargo_test::TestWorld w;
};

TEST_F(AudioTest, ClipsKeepDurationChannelsAndRate) {
    struct Case {
        const char* name;
        int channels, rate, bits;
        std::uint32_t frames;
        int value;
        float firstSample;
    };
    const Case cases[] = {
        {"mono16", 1, 8000, 16, 8000, 16384, 0.5f},
        {"stereo16", 2, 22050, 16, 11025, -16384, -0.5f},
        {"mono8", 1, 11025, 8, 2205, 0, -1.0f},  // 8-bit PCM is unsigned: 0 is the lowest value
    };
    AudioMixer& mixer = AudioMixer::of(w.rt());
    for (const Case& c : cases) {
        write(std::string(c.name) + ".wav", wav(c.channels, c.rate, c.bits, c.frames, c.value));
        auto clip = mixer.clip(c.name);  // ".wav" added to a name without an extension
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->sampleRate(), c.rate) << c.name;
        EXPECT_EQ(clip->frameCount(), c.frames) << c.name;
        EXPECT_NEAR(clip->duration(), double(c.frames) / c.rate, 1e-9) << c.name;
        EXPECT_NEAR(clip->samples().at(0), c.firstSample, 0.01f) << c.name;
        EXPECT_EQ(mixer.clip(std::string(c.name) + ".wav"),
                  mixer.clip(std::string(c.name) + ".wav"))
            << "decoded once";
    }
    EXPECT_TRUE(w.logLines().empty());
}

TEST_F(AudioTest, PlayPauseResumeEndOfClipAndStop) {
    AudioSource& s = source("sounds/half");
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    w.frames(12);
    EXPECT_NEAR(s.time(), 0.2, 1e-9);

    s.pause();
    EXPECT_FALSE(s.isPlaying()) << "a paused source is not playing";
    EXPECT_TRUE(s.isPaused());
    w.frames(30);
    EXPECT_NEAR(s.time(), 0.2, 1e-9) << "a pause keeps the place";

    s.play();  // resumes where it was
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2, 1e-9);
    w.frames(17);
    EXPECT_TRUE(s.isPlaying());
    w.frames(2);  // past 0.5 s: the end of the clip
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.0);

    s.play();  // after the end: from the start
    w.frames(6);
    EXPECT_NEAR(s.time(), 0.1, 1e-9);
    s.play();  // while playing: from the start again
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    w.frames(6);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.isPaused());
    s.play();  // after a stop: from the start
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    s.stop();
    s.pause();  // pausing what does not play does nothing
    EXPECT_FALSE(s.isPaused());
}

TEST_F(AudioTest, LoopingGoesOnAndTimeScaleDoesNotSlowSound) {
    AudioSource& s = source("sounds/half.wav", true);
    s.play();
    w.rt().setTimeScale(0.0f);
    w.frames(45);  // 0.75 s of real time
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25, 1e-9);
    // Switching the loop off lets it end at the next end of the clip.
    s.loop = false;
    w.frames(14);
    EXPECT_TRUE(s.isPlaying());
    w.frames(2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, EffectiveVolumeIsTheSourcesTimesTheMaster) {
    struct Case {
        float volume, master, expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f},  {0.5f, 0.4f, 0.2f}, {0.6f, 0.0f, 0.0f},
        {0.0f, 1.0f, 0.0f},  {1.7f, 0.5f, 0.5f},  // outside 0..1: the nearest bound
        {-0.3f, 1.0f, 0.0f},
    };
    AudioSource& s = source("sounds/half", true);
    s.play();
    const auto voice = [&] { return output().settings(1); };  // the first voice of this output
    for (const Case& c : cases) {
        s.volume = c.volume;
        w.rt().setMasterVolume(c.master);
        EXPECT_NEAR(s.effectiveVolume(), c.expected, 1e-6) << c.volume << " x " << c.master;
        w.frames();
        AudioMixer::of(w.rt()).update();
        ASSERT_NE(voice(), nullptr);
        EXPECT_NEAR(voice()->volume, c.expected, 1e-6) << "what the output was told";
    }
}

TEST_F(AudioTest, GlobalPauseHoldsAllButSourcesThatIgnoreIt) {
    AudioSource& effect = source("sounds/half", true);
    AudioSource& music = source("sounds/half", true);
    music.ignoreGlobalPause = true;
    effect.play();
    music.play();
    AudioMixer& mixer = AudioMixer::of(w.rt());
    mixer.setGlobalPause(true);
    w.frames(12);
    EXPECT_NEAR(effect.time(), 0.0, 1e-9);
    EXPECT_NEAR(music.time(), 0.2, 1e-9);
    EXPECT_TRUE(effect.isPlaying()) << "held by the global pause, not paused by its own";
    // A source that starts during the global pause waits too.
    AudioSource& late = source("sounds/half");
    late.play();
    w.frames(6);
    EXPECT_NEAR(late.time(), 0.0, 1e-9);
    mixer.setGlobalPause(false);
    w.frames(6);
    EXPECT_NEAR(effect.time(), 0.1, 1e-9);
    EXPECT_NEAR(late.time(), 0.1, 1e-9);
    EXPECT_NEAR(music.time(), 0.4, 1e-9);
    // A source's own pause outlasts the end of the global pause.
    effect.pause();
    mixer.setGlobalPause(true);
    mixer.setGlobalPause(false);
    EXPECT_TRUE(effect.isPaused());
}

TEST_F(AudioTest, MissingOrMalformedClipsPlayNothingAndAreLoggedOnce) {
    write("broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    write("notes.wav", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'});
    struct Case {
        const char* clip;
        const char* logStart;
    };
    const Case cases[] = {
        {"nowhere", "audio clip \"nowhere\" not found among the stored resources"},
        {"broken", "audio clip \"broken\" ("},
        {"notes.wav", "audio clip \"notes.wav\" ("},
    };
    for (const Case& c : cases) {
        w.log->clear();
        AudioSource& s = source(c.clip);
        s.play();
        EXPECT_FALSE(s.isPlaying()) << c.clip;
        s.play();
        ASSERT_EQ(w.logLines().size(), 1u) << c.clip;
        EXPECT_EQ(w.logLines()[0].rfind(c.logStart, 0), 0u) << w.logLines()[0];
        if (std::string(c.clip) != "nowhere") {
            EXPECT_NE(w.logLines()[0].find("cannot be decoded: "), std::string::npos)
                << w.logLines()[0];
        }
    }
    // No clip at all: silence, and nothing to report.
    w.log->clear();
    AudioSource& none = source("");
    none.play();
    EXPECT_FALSE(none.isPlaying());
    EXPECT_TRUE(w.logLines().empty());
}

// Sizes a header declares are checked against the file before the decoder sees it: a data chunk
// claiming 4 GiB, a container claiming more than the file, a format chunk running off the end.
TEST_F(AudioTest, DeclaredSizesBeyondTheFileAreRefusedBeforeDecoding) {
    auto patched = [](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> b = wav(1, 8000, 16, 100, 0);
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return b;
    };
    struct Case {
        const char* clip;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    const Case cases[] = {
        {"huge.wav", patched(40, 0xFFFFFFFFu), "the \"data\" chunk claims 4294967295 bytes, 200 follow it in the file"},
        {"long.wav", patched(4, 0x7FFFFFF0u), "the header claims 2147483640 bytes, the file holds 244"},
        {"format.wav", patched(16, 0x10000u), "the \"fmt \" chunk claims 65536 bytes, 224 follow it in the file"},
    };
    for (const Case& c : cases) {
        write(c.clip, c.bytes);
        w.log->clear();
        AudioSource& s = source(c.clip);
        s.play();
        EXPECT_FALSE(s.isPlaying()) << c.clip;
        EXPECT_EQ(w.logLines(), std::vector<std::string>{"audio clip \"" + std::string(c.clip) + "\" (" +
                                                         (root_ / c.clip).string() + ") cannot be decoded: " + c.why});
    }
}

TEST_F(AudioTest, PlayOnEnableAndStopWhenDisabledOrDestroyed) {
    platform::SceneObject& o = w.rt().createObject("Jukebox");
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.clip = "sounds/half";
    s.loop = true;
    s.playOnEnable = true;
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    w.frames(6);
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    EXPECT_DOUBLE_EQ(s.time(), 0.0) << "enabled again: from the start";
    // A source whose object goes loses its voice.
    w.rt().destroy(o);
    w.frames();
    AudioMixer::of(w.rt()).update();
    EXPECT_FALSE(output().sounding(1));
}

TEST_F(AudioTest, ClipsMadeInCodeAndAnOutputSwappedWhilePlaying) {
    AudioMixer& mixer = AudioMixer::of(w.rt());
    mixer.addClip(std::make_shared<const platform::AudioClip>("beep", 2, 100,
                                                              std::vector<float>(2 * 100, 0.25f)));
    AudioSource& s = source("beep");
    s.play();
    w.frames(30);
    EXPECT_NEAR(s.time(), 0.5, 1e-9);
    auto next = std::make_unique<HeadlessAudioOutput>();
    HeadlessAudioOutput* raw = next.get();
    mixer.setOutput(std::move(next));
    EXPECT_EQ(&mixer.output(), raw);
    EXPECT_NEAR(s.time(), 0.5, 1e-9) << "the voice goes on where it was";
    w.frames(30);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_THROW(platform::AudioClip("bad", 2, 100, std::vector<float>(3)), std::invalid_argument);
    EXPECT_THROW(platform::AudioClip("bad", 0, 100, {}), std::invalid_argument);
}

}  // namespace

// Pitch: the playback rate. Through the mixer, a source's pitch reaches its voice (kept within
// its bounds) and moves the clip on faster or slower; mixVoice resamples accordingly.

TEST_F(AudioTest, PitchIsThePlaybackRateOfTheVoice) {
    AudioSource& s = source("sounds/half", true);
    s.pitch = 2.0f;
    s.play();
    w.frames(6);  // 0.1 s of real time
    EXPECT_NEAR(s.time(), 0.2, 1e-9) << "twice the rate: twice as far into the clip";
    struct Case {
        float pitch, expected;
    };
    const Case cases[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {9.0f, AudioSource::kMaxPitch},
                          {0.0f, AudioSource::kMinPitch}, {-1.0f, AudioSource::kMinPitch},
                          {std::nanf(""), 1.0f}};
    for (const Case& c : cases) {
        s.pitch = c.pitch;
        AudioMixer::of(w.rt()).update();
        ASSERT_NE(output().settings(1), nullptr);
        EXPECT_FLOAT_EQ(output().settings(1)->pitch, c.expected) << c.pitch;
    }
    // A clip that does not loop ends sooner when it plays faster.
    AudioSource& fast = source("sounds/half");
    fast.pitch = 2.0f;
    fast.play();
    w.frames(14);  // 0.233 s: 0.467 s into the clip
    EXPECT_TRUE(fast.isPlaying());
    w.frames(2);
    EXPECT_FALSE(fast.isPlaying());
}

TEST(MixVoice, ResamplesByRateAndPitch) {
    // A ramp 0, 1, 2 ... 99 (scaled by 1/100), mono at 1000 Hz, mixed at 1000 Hz.
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100.0f;
    const platform::AudioClip clip("ramp", 1, 1000, ramp);
    struct Case {
        float pitch;
        int outputRate;
        float secondFrame;  ///< the sample heard at the second output frame
    };
    const Case cases[] = {{1.0f, 1000, 0.01f}, {2.0f, 1000, 0.02f}, {0.5f, 1000, 0.005f},
                          {1.0f, 2000, 0.005f}, {2.0f, 500, 0.04f}};
    for (const Case& c : cases) {
        double frame = 0.0;
        platform::VoiceSettings settings;
        settings.pitch = c.pitch;
        std::vector<float> out(2 * 4, 0.0f);
        EXPECT_TRUE(platform::mixVoice(clip, frame, settings, c.outputRate, out.data(), 4));
        EXPECT_NEAR(out[2], c.secondFrame, 1e-6f) << c.pitch << " at " << c.outputRate;
        EXPECT_FLOAT_EQ(out[2], out[3]) << "mono on both channels";
        EXPECT_NEAR(frame, 4.0 * c.pitch * 1000.0 / c.outputRate, 1e-9);
    }
    // Twice the pitch reaches the end of a clip that does not loop in half the output frames.
    double frame = 0.0;
    platform::VoiceSettings fast;
    fast.pitch = 2.0f;
    std::vector<float> out(2 * 60, 0.0f);
    EXPECT_FALSE(platform::mixVoice(clip, frame, fast, 1000, out.data(), 60));
    EXPECT_NEAR(out[2 * 49], 0.98f, 1e-6f);
    EXPECT_EQ(out[2 * 50], 0.0f) << "nothing after the end";
    // A looping voice wraps round; a paused one adds nothing and keeps its place.
    fast.loop = true;
    frame = 0.0;
    std::fill(out.begin(), out.end(), 0.0f);
    EXPECT_TRUE(platform::mixVoice(clip, frame, fast, 1000, out.data(), 60));
    EXPECT_NEAR(out[2 * 51], 0.02f, 1e-6f);
    fast.paused = true;
    const double held = frame;
    EXPECT_TRUE(platform::mixVoice(clip, frame, fast, 1000, out.data(), 60));
    EXPECT_EQ(frame, held);
}
