// The press sound: a click of a served button or a change of a served toggle plays its source;
// roots narrow what it serves; a disabled press sound keeps quiet; each control is served once.

#include <gtest/gtest.h>

#include "platform/audio/audio.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_press_sound.hpp"
#include "test_world.hpp"

namespace {

using namespace platform;

struct Panel {
    cargo_test::TestWorld w;
    SceneObject& canvas = w.rt().createObject("Canvas");
    SceneObject& hidden = w.rt().createObject("Hidden", &canvas);
    Button& play = w.rt().createObject("Play", &canvas).addComponent<Button>();
    Toggle& music = w.rt().createObject("Music", &hidden).addComponent<Toggle>();
    Button& other = w.rt().createObject("Elsewhere").addComponent<Button>();
    SceneObject& speaker = w.rt().createObject("ClickSound");
    AudioSource& source = speaker.addComponent<AudioSource>();
    PressSound& press = speaker.addComponent<PressSound>();

    Panel() {
        hidden.setActive(false);  // controls of a hidden panel are served too
        AudioMixer::of(w.rt()).addClip(
            std::make_shared<AudioClip>("tick", 1, 8000, std::vector<float>(800, 0.2f)));
        source.clip = "tick";
    }
    bool clicked(const std::function<void()>& act) {
        source.stop();
        act();
        return source.isPlaying();
    }
};

TEST(PressSound, ServesEveryControlOfItsSceneOrThoseUnderItsRoots) {
    for (bool rooted : {false, true}) {
        Panel p;
        if (rooted) p.press.roots = {&p.canvas};
        p.w.frames(1);
        EXPECT_EQ(p.press.servedCount(), rooted ? 2u : 3u);
        EXPECT_TRUE(p.clicked([&] { p.play.click(); })) << rooted;
        EXPECT_TRUE(p.clicked([&] { p.music.setIsOn(!p.music.isOn()); })) << rooted;
        EXPECT_EQ(p.clicked([&] { p.other.click(); }), !rooted);
        EXPECT_EQ(p.play.clickListenerCount(), 1u);
    }
}

TEST(PressSound, QuietWhileDisabledAndHookedOnceAcrossEnablings) {
    Panel p;
    p.w.frames(1);
    p.press.setEnabled(false);
    EXPECT_FALSE(p.clicked([&] { p.play.click(); }));
    p.press.setEnabled(true);
    p.w.frames(1);
    EXPECT_TRUE(p.clicked([&] { p.play.click(); }));
    EXPECT_EQ(p.play.clickListenerCount(), 1u);
}

}  // namespace
