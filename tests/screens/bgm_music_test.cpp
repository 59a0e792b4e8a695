// Background music and its settings screen: the first run, switching off across a restart, the
// volume step, a second player in a later scene, no player at all, and the editor set-up.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/internal/runtime_internals.hpp"
#include "platform/platform_classes.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_graphics.hpp"
#include "screens/qk_bgm_manager.hpp"
#include "screens/qk_music_setting.hpp"
#include "screens/screens_classes.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;
using screens::QK_BgmManager;
using screens::QK_MusicSetting;

namespace {

const std::string kFixtures = std::string(CARGO_TEST_FIXTURES) + "/screens/";

/// A world with the tunes the fixture scenes name, on a preference store that can outlive it.
struct MusicWorld {
    // By default each world gets an empty store of its own, a first run. Passing the same store to
    // two worlds in turn plays a restart of the game.
    explicit MusicWorld(
        std::shared_ptr<PreferenceStore> store = std::make_shared<MemoryPreferenceStore>()) {
        registerPlatformClasses();
        screens::registerScreensClasses();
        prefs = store;
        // The store has to be in place before a scene is loaded, because the player reads the
        // saved choice when it starts.
        world.rt().setPreferences(store);
        // 1000 samples at 100 a second make 10 s, longer than the tests play, so comparing
        // positions never meets the end of the tune.
        for (const char* name : {"tune", "other tune"})
            AudioMixer::of(world.rt())
                .addClip(std::make_shared<AudioClip>(name, 1, 100,
                                                     std::vector<float>(1000, 0.25f)));  // 10 s
    }
    void load(const std::string& scene) {
        // A failed ASSERT returns from load() alone, not from the test that called it.
        ASSERT_TRUE(world.rt().loadSceneFileNow(kFixtures + scene));
        // The components start in this frame; before it the player has not yet set up its
        // instance, nor the settings their controls.
        world.frames(1);
    }
    [[nodiscard]] int count(const std::string& line) const {
        int n = 0;
        // Whole lines are compared, not parts of them, and each equal one adds 1.
        for (const std::string& l : world.logLines()) n += l == line;
        return n;
    }
    template <class T>
    [[nodiscard]] T& on(const char* object) const {
        // A wrong path ends the test with its name in the message instead of a null dereference.
        SceneObject* o = world.runtime->findActive(object);
        if (!o) throw std::runtime_error(std::string("no object ") + object);
        return *o->getComponent<T>();
    }
    // Goes through the static instance, so it may be used only once a player has started.
    [[nodiscard]] AudioSource& music() const { return *QK_BgmManager::instance->_aud; }

    TestWorld world;
    std::shared_ptr<PreferenceStore> prefs;
};

TEST(BackgroundMusic, FirstRunPlaysAndTheSettingsShowOnAndStepSix) {
    MusicWorld m;
    m.load("bgm_settings.json");
    // music() dereferences the instance, so the test stops here if no player came up.
    ASSERT_TRUE(QK_BgmManager::instance);
    EXPECT_EQ(m.count("BGM 开启"), 1);
    // The fallback of -1 is no value the player writes, so a missing key cannot pass for a stored
    // choice.
    EXPECT_EQ(m.prefs->getInt("BGM_TYPE", -1), 1);
    EXPECT_TRUE(m.music().isPlaying());
    EXPECT_TRUE(m.on<Toggle>("SettingsCanvas/MusicSwitch").isOn());
    const Slider& slider = m.on<Slider>("SettingsCanvas/VolumeSlider");
    // A slider's own maximum is 1, as the test without a player shows; 10 is therefore the
    // settings screen's doing. Step 6 of 10 gives the volume 0.6 below.
    EXPECT_FLOAT_EQ(slider.maxValue(), 10.0f);
    EXPECT_FLOAT_EQ(slider.value(), 6.0f);
    EXPECT_EQ(m.on<TextLabel>("SettingsCanvas/VolumeLabel").text, "音量：6");
    EXPECT_FLOAT_EQ(m.music().volume, 0.6f);
    EXPECT_EQ(m.prefs->getInt("BGM_VOLUME_TYPE", -1), 6);
    // The master volume scales the music like every other sound.
    m.world.rt().setMasterVolume(0.5f);
    // 0.6 of the source times 0.5 of the master.
    EXPECT_FLOAT_EQ(m.music().effectiveVolume(), 0.3f);
}

TEST(BackgroundMusic, SwitchingOffPausesAndStaysOffAfterARestart) {
    auto store = std::make_shared<MemoryPreferenceStore>();
    {
        // The block ends this world before the next one starts. The player's instance and events
        // are static, so two worlds alive at once would share them.
        MusicWorld m(store);
        m.load("bgm_settings.json");
        m.world.frames(60);
        const double playedTo = m.music().time();
        m.on<Toggle>("SettingsCanvas/MusicSwitch").setIsOn(false);
        EXPECT_EQ(m.count("BGM 关闭"), 1);
        EXPECT_EQ(store->getInt("BGM_TYPE", -1), 0);
        EXPECT_TRUE(m.music().isPaused());  // a pause: the place in the tune is kept
        m.world.frames(60);
        // The tolerance is far below one frame's length: a single frame played during the pause
        // would show.
        EXPECT_NEAR(m.music().time(), playedTo, 1e-9);
        // Switching on again resumes where it was.
        m.on<Toggle>("SettingsCanvas/MusicSwitch").setIsOn(true);
        EXPECT_TRUE(m.music().isPlaying());
        EXPECT_NEAR(m.music().time(), playedTo, 1e-9);
        // Off once more, so that the store ends at 0 and the restart has something to read.
        m.on<Toggle>("SettingsCanvas/MusicSwitch").setIsOn(false);
    }
    MusicWorld again(store);
    again.load("bgm_settings.json");
    EXPECT_EQ(again.count("BGM 关闭"), 1);
    // Shows that the music never started, which the paused state alone could not tell from a start
    // followed by a pause.
    EXPECT_EQ(again.count("BGM 开启"), 0);
    EXPECT_FALSE(again.music().isPlaying());
    EXPECT_FALSE(again.on<Toggle>("SettingsCanvas/MusicSwitch").isOn());
}

TEST(BackgroundMusic, OnlyAStoredOneCountsAsOn) {
    struct Case {
        int stored;  // -100: nothing stored
        bool on;
    };
    // Nothing stored means on, as on a first run. Every stored value but 1 means off, whether 0, 2
    // or -1.
    const Case cases[] = {{-100, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        MusicWorld m;
        // Written before the load, since the player looks at it only as it starts.
        if (c.stored != -100) m.prefs->setInt("BGM_TYPE", c.stored);
        m.load("bgm_settings.json");
        EXPECT_EQ(m.music().isPlaying(), c.on);
        EXPECT_EQ(m.on<Toggle>("SettingsCanvas/MusicSwitch").isOn(), c.on);
        EXPECT_EQ(m.count(c.on ? "BGM 开启" : "BGM 关闭"), 1);
        // A stored 2 or -1 becomes 0, and a missing entry becomes 1.
        EXPECT_EQ(m.prefs->getInt("BGM_TYPE", -100), c.on ? 1 : 0);  // the choice is written back
    }
}

TEST(BackgroundMusic, TheVolumeStepStoresTheCutValueAndAppliesTheValueItself) {
    struct Case {
        float value;
        // The step is the value with its fraction cut off, while the volume is a tenth of the
        // uncut value: 7.6 stores 7 but plays at 0.76.
        int step;
        const char* label;
        float volume;
        float minValue = 0.0f;  // the slider's lower bound, as the scene may set it
    };
    const Case cases[] = {
        {7.6f, 7, "音量：7", 0.76f},
        {10.0f, 10, "音量：10", 1.0f},
        {0.0f, 0, "音量：0", 0.0f},
        {3.0f, 3, "音量：3", 0.3f},
        {-2.5f, -2, "音量：-2", -0.25f, -5.0f},  // towards zero, not down
        // Past the integer range the nearest integer is stored.
        {-3e9f, std::numeric_limits<int>::min(), "音量：-2147483648", -3e9f / 10.0f, -1e10f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MusicWorld m;
        m.load("bgm_settings.json");
        // The bound is moved before the value is set, so that the negative cases lie within the
        // slider's range.
        m.on<Slider>("SettingsCanvas/VolumeSlider").setMinValue(c.minValue);
        m.on<Slider>("SettingsCanvas/VolumeSlider").setValue(c.value);
        EXPECT_EQ(m.prefs->getInt("BGM_VOLUME_TYPE", -1), c.step);
        EXPECT_EQ(m.on<TextLabel>("SettingsCanvas/VolumeLabel").text, c.label);
        // For the last case this asks for the identical float: near 3e8 neighbouring floats are 32
        // apart, so the tolerance admits no other.
        EXPECT_NEAR(m.music().volume, c.volume, 1e-6f);
        // Volume never switches the music: it plays on (silently at 0), the choice unchanged.
        EXPECT_TRUE(m.music().isPlaying());
        EXPECT_EQ(m.prefs->getInt("BGM_TYPE", -1), 1);
    }
}

TEST(BackgroundMusic, ASecondPlayerInALaterSceneRemovesItselfWithItsSubscriptions) {
    MusicWorld m;
    m.load("bgm_settings.json");
    // Kept to compare identity after the load; the player outlives its scene.
    QK_BgmManager* first = QK_BgmManager::instance.get();
    m.world.frames(30);
    const double playedTo = m.music().time();

    m.world.rt().loadSceneFile(kFixtures + "bgm_second_player.json");
    m.world.frames(1);  // the load happens at this frame's end, and the newcomer leaves in it
    EXPECT_EQ(QK_BgmManager::instance.get(), first);
    EXPECT_TRUE(m.world.rt().findActive("Ground"));
    int players = 0;
    // The instance alone would not reveal a second player left behind in the scene, so all objects
    // are searched.
    m.world.rt().forEachObject([&](SceneObject& o, bool) {
        players += o.getComponent<QK_BgmManager>() != nullptr ? 1 : 0;
    });
    EXPECT_EQ(players, 1);
    // One listener each: had the newcomer's stayed, a single raise would be handled twice. The
    // raise of BGM_OFF at the end confirms it with one log line.
    EXPECT_EQ(QK_BgmManager::BGM_ON.size(), 1u);
    EXPECT_EQ(QK_BgmManager::BGM_OFF.size(), 1u);

    // The first player and its tune carry on, undisturbed by the newcomer's start-up.
    EXPECT_EQ(m.count("BGM 开启"), 1);
    EXPECT_EQ(m.music().clip, "tune");
    EXPECT_TRUE(m.music().isPlaying());
    // Later than before the load, so the tune was neither restarted nor held up by it.
    EXPECT_GT(m.music().time(), playedTo);
    QK_BgmManager::BGM_OFF.raise();
    EXPECT_EQ(m.count("BGM 关闭"), 1);
}

TEST(BackgroundMusic, RaisingOnWhilePlayingLeavesTheTuneWhereItIs) {
    MusicWorld m;
    m.load("bgm_settings.json");
    m.world.frames(90);
    const double playedTo = m.music().time();
    // Makes sure the tune is well away from its beginning; otherwise a restart could go unnoticed
    // below.
    ASSERT_GT(playedTo, 1.0);
    QK_BgmManager::BGM_ON.raise();
    // One line from start-up and one from this raise: the handler does run, yet leaves the
    // position alone.
    EXPECT_EQ(m.count("BGM 开启"), 2);
    EXPECT_NEAR(m.music().time(), playedTo, 1e-9);
    EXPECT_TRUE(m.music().isPlaying());
}

// The screen is built by hand with all three controls set, so the absent player is the only reason
// for them to stay unbound.
TEST(BackgroundMusic, WithoutAPlayerTheSettingsStayUnboundAndTheEventsDoNothing) {
    MusicWorld m;
    SceneObject& screen = m.world.rt().createObject("Settings");
    auto& toggle = m.world.rt().createObject("Switch", &screen).addComponent<Toggle>();
    auto& slider = m.world.rt().createObject("Slider", &screen).addComponent<Slider>();
    auto& label = m.world.rt().createObject("Label", &screen).addComponent<TextLabel>();
    label.text = "as placed";
    auto& settings = screen.addComponent<QK_MusicSetting>();
    settings._BGMController = toggle;
    settings._volumeSlider = slider;
    settings._volumeValue = label;
    // Gives the settings their start-up; the checks below would pass trivially if it had not run.
    m.world.frames(2);

    EXPECT_EQ(toggle.valueChangedListenerCount(), 0u);
    EXPECT_EQ(slider.valueChangedListenerCount(), 0u);
    // Still the slider's own default, not the 10 that a bound settings screen sets.
    EXPECT_FLOAT_EQ(slider.maxValue(), 1.0f);
    EXPECT_EQ(label.text, "as placed");
    QK_BgmManager::BGM_ON.raise();
    QK_BgmManager::BGM_OFF.raise();
    // The controls change, but with no listeners nothing reaches the store.
    toggle.setIsOn(false);
    slider.setValue(0.5f);
    EXPECT_FALSE(m.prefs->hasKey("BGM_TYPE"));
    EXPECT_FALSE(m.prefs->hasKey("BGM_VOLUME_TYPE"));
    EXPECT_EQ(m.count("BGM 开启") + m.count("BGM 关闭"), 0);
}

// Neither the switch nor the label is set here. Each missing control may cost only its own part,
// not the slider's work.
TEST(BackgroundMusic, SettingsWithoutALabelStillStoreAndApplyTheStep) {
    MusicWorld m;
    SceneObject& player = m.world.rt().createObject("Player");
    player.addComponent<AudioSource>().clip = "tune";
    player.addComponent<QK_BgmManager>();
    SceneObject& screen = m.world.rt().createObject("Settings");
    auto& slider = m.world.rt().createObject("Slider", &screen).addComponent<Slider>();
    auto& settings = screen.addComponent<QK_MusicSetting>();
    settings._volumeSlider = slider;
    // The player and the settings start in this same frame, and the slider must be bound by its
    // end.
    m.world.frames(1);
    // The switch is missing: said once, and the slider works all the same.
    EXPECT_TRUE(m.world.logged(
        "QK_MusicSetting on \"Settings\": _BGMController is not set; that control stays unbound"));
    slider.setValue(4.5f);
    // 4.5 is stored as 4 and applied as 0.45, the same split as with a label.
    EXPECT_EQ(m.prefs->getInt("BGM_VOLUME_TYPE", -1), 4);
    EXPECT_FLOAT_EQ(m.music().volume, 0.45f);
}

TEST(BackgroundMusic, EditorSetUpNamesTheObjectAndMakesALoopingSourceThatIgnoresTheGlobalPause) {
    // The set-up must add a source where there is none and take over the one already placed, never
    // ending with two.
    for (bool hadSource : {false, true}) {
        SCOPED_TRACE(hadSource ? "source already there" : "no source");
        MusicWorld m;
        Scene& editing = m.world.rt().createEditingScene("Editing");
        SceneObject& o = internals(m.world.rt()).createObjectIn(editing, "Music", nullptr);
        // Position, scale and rotation all start away from their defaults, so that each reset can
        // be seen.
        o.transform().setLocalPosition({1, 2, 3});
        o.transform().setLocalScale({2, 2, 2});
        o.transform().setLocalEulerAngles({0, 90, 0});
        AudioSource* placed = hadSource ? &o.addComponent<AudioSource>() : nullptr;
        // Adds the component the way the editor does, which runs its set-up at once; no frame is
        // needed before the checks.
        auto& player = o.addComponentAsInEditor<QK_BgmManager>();
        EXPECT_EQ(o.name(), "QK_BGM Manager");
        EXPECT_EQ(o.transform().localPosition(), glm::vec3(0.0f));
        EXPECT_EQ(o.transform().localScale(), glm::vec3(1.0f));
        EXPECT_NEAR(glm::length(o.transform().localEulerAngles()), 0.0f, 1e-4f);
        ASSERT_EQ(o.getComponents<AudioSource>().size(), 1u);
        AudioSource& source = *o.getComponent<AudioSource>();
        if (placed) {
            EXPECT_EQ(&source, placed);
        }
        // The player's own field has to point to that one source, since playback goes through it.
        EXPECT_EQ(player._aud.get(), &source);
        EXPECT_TRUE(source.loop);
        EXPECT_TRUE(source.ignoreGlobalPause);
    }
}

TEST(BackgroundMusic, TheTuneComesFromThePlayerWhenItNamesOne) {
    struct Case {
        const char* named;
        const char* plays;
    };
    // A name on the player replaces the source's clip; an empty one leaves the clip the source
    // already had.
    const Case cases[] = {{"other tune", "other tune"}, {"", "tune"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        MusicWorld m;
        SceneObject& o = m.world.rt().createObject("Player");
        o.addComponent<AudioSource>().clip = "tune";
        // Set before the first frame, because the clip is chosen when the player starts.
        o.addComponent<QK_BgmManager>()._backGroundMusic = c.named;
        m.world.frames(1);
        EXPECT_EQ(m.music().clip, c.plays);
        EXPECT_TRUE(m.music().isPlaying());
        // Set up as the editor does, the music goes on through the global pause.
        m.music().ignoreGlobalPause = true;
        // Measured just before the pause, so any later time was played during it.
        const double before = m.music().time();
        AudioMixer::of(m.world.rt()).setGlobalPause(true);
        m.world.frames(30);
        EXPECT_GT(m.music().time(), before);
    }
}

}  // namespace
