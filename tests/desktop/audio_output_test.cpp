// The desktop's audio output, through the engine's mixer: what it mixes follows each source's
// volume times the master volume, the global pause and the clip's rate; a clip that ends stops.

#include <gtest/gtest.h>

#include "app/desktop/sdl_audio_output.hpp"
#include "platform/audio/audio.hpp"
#include "platform/platform_classes.hpp"
#include "test_world.hpp"

namespace {

class DesktopAudio : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            platform::registerPlatformClasses();
            return true;
        }();
        (void)registered;
        auto made = std::make_unique<app::SdlAudioOutput>(48000);
        output = made.get();
        mixer().setOutput(std::move(made));
        // One second of a constant 0.5, mono, at half the device's rate.
        mixer().addClip(std::make_shared<platform::AudioClip>("tone", 1, 24000,
                                                              std::vector<float>(24000, 0.5f)));
        auto& o = world.rt().createObject("Speaker");
        source = &o.addComponent<platform::AudioSource>();
        source->clip = "tone";
    }
    platform::AudioMixer& mixer() { return platform::AudioMixer::of(world.rt()); }
    /// The first sample of the next block the device would play (both channels alike).
    float level() {
        mixer().update();
        std::vector<float> block(2 * 256);
        output->mix(block.data(), 256);
        EXPECT_FLOAT_EQ(block[0], block[1]);
        return block[0];
    }
    cargo_test::TestWorld world;
    app::SdlAudioOutput* output = nullptr;
    platform::AudioSource* source = nullptr;
};

TEST_F(DesktopAudio, LevelFollowsVolumeMasterVolumeAndPause) {
    source->volume = 0.5f;
    source->play();
    EXPECT_NEAR(level(), 0.25f, 1e-5f);
    world.rt().setMasterVolume(0.5f);
    EXPECT_NEAR(level(), 0.125f, 1e-5f);
    mixer().setGlobalPause(true);
    EXPECT_EQ(level(), 0.0f);
    mixer().setGlobalPause(false);
    EXPECT_NEAR(level(), 0.125f, 1e-5f);
    source->stop();
    EXPECT_EQ(level(), 0.0f);
}

TEST_F(DesktopAudio, AClipPlaysForItsLengthAtTheDevicesRate) {
    source->play();
    std::vector<float> block(2 * 48000);
    output->mix(block.data(), 47990);  // one second at 48 kHz is the clip's 24000 frames
    EXPECT_NEAR(block[2 * 47989], 0.5f, 1e-5f);
    output->mix(block.data(), 64);
    EXPECT_EQ(block[2 * 20], 0.0f);
}

}  // namespace
