// Going to the background: every playing sound is held (the music that ignores the game's
// global pause too), the store is saved, and coming back plays on exactly what was held.

#include "jni/background_hold.hpp"

#include <gtest/gtest.h>

#include "platform/audio/audio.hpp"
#include "platform/services/preference_store.hpp"
#include "test_world.hpp"

namespace {

using platform::AudioSource;

/// A store that counts its commits.
class CountingStore final : public platform::PreferenceStore {
public:
    bool hasKey(std::string_view) const override { return false; }
    int getInt(std::string_view, int fallback) const override { return fallback; }
    void setInt(std::string_view, int) override {}
    std::vector<std::string> keys() const override { return {}; }
    // The save made by hold shows up here as one more commit; nothing is stored, since the tests
    // look only at the count.
    void commitFrame() override { ++commits; }
    int commits = 0;
};

class BackgroundHoldTest : public testing::Test {
protected:
    BackgroundHoldTest() {
        w.rt().setPreferences(store);
        // 6000 samples on one channel at 100 Hz last 60 s, so no sound reaches its own end within
        // the few frames these tests run.
        platform::AudioMixer::of(w.rt()).addClip(std::make_shared<const platform::AudioClip>(
            "tone", 1, 100, std::vector<float>(100 * 60, 0.25f)));
    }
    AudioSource& source(const char* name, bool ignoreGlobalPause) {
        AudioSource& s = w.rt().createObject(name).addComponent<AudioSource>();
        s.clip = "tone";
        s.ignoreGlobalPause = ignoreGlobalPause;
        return s;
    }

    cargo_test::TestWorld w;
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
};

TEST_F(BackgroundHoldTest, HoldsEverySoundAndPlaysOnWhatItHeld) {
    AudioSource& effect = source("effect", false);
    AudioSource& music = source("music", true);
    AudioSource& pausedByGame = source("paused", false);
    AudioSource& silent = source("silent", false);
    effect.play();
    music.play();
    pausedByGame.play();
    w.frames(30);
    // Paused before the hold, so hold must leave it out of what release resumes; otherwise coming
    // back would start a sound the game had silenced.
    pausedByGame.pause();
    const double musicAt = music.time();

    jni::BackgroundHold hold;
    // Read after the 30 frames, so any commits made during them stay out of the comparison.
    const int commitsBefore = store->commits;
    hold.hold(w.rt());
    EXPECT_TRUE(effect.isPaused());
    EXPECT_TRUE(music.isPaused()) << "the music ignores the game's pause, not the background";
    EXPECT_EQ(store->commits, commitsBefore + 1);
    hold.hold(w.rt());
    EXPECT_EQ(store->commits, commitsBefore + 1) << "a second hold changes nothing";

    hold.release(w.rt());
    EXPECT_TRUE(effect.isPlaying() && !effect.isPaused());
    EXPECT_TRUE(music.isPlaying() && !music.isPaused());
    // No frame runs between reading musicAt and this check, so the time matches only if release
    // resumes the voice; a restart would put it back at 0 instead of about 0.5 s.
    EXPECT_NEAR(music.time(), musicAt, 1e-9) << "on from where it was";
    EXPECT_TRUE(pausedByGame.isPaused()) << "the game's own pause stays";
    EXPECT_FALSE(silent.isPlaying());
}

TEST_F(BackgroundHoldTest, ASoundTheGameStoppedOrDestroyedMeanwhileStaysSo) {
    AudioSource& stopped = source("stopped", false);
    AudioSource& gone = source("gone", false);
    stopped.play();
    gone.play();
    w.frames(1);
    jni::BackgroundHold hold;
    hold.hold(w.rt());
    stopped.stop();
    // The frame after destroy lets the object go before release. The reference may dangle from
    // then on, so only stopped and hold are examined.
    w.rt().destroy(gone.object());
    w.frames(1);
    hold.release(w.rt());
    EXPECT_FALSE(stopped.isPlaying());
    EXPECT_FALSE(hold.held());
}

}  // namespace
