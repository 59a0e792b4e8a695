#pragma once
// The background-music player: one looping tune for the whole run of the game. The first player
// created becomes `instance` and survives scene loads; a later one removes its own object at the
// end of the frame it was created in (its subscriptions go with it).
//
// Music is switched through two static events: BGM_ON plays (or resumes) the tune and stores 1
// under "BGM_TYPE", BGM_OFF pauses it and stores 0. At start the player raises the one the stored
// choice asks for (on when nothing is stored), so music stays off across runs once switched off.
// The player never reads the volume step; the settings screen applies it (QK_MusicSetting).

#include <string>

#include "platform/audio/audio.hpp"
#include "platform/scene/component_class.hpp"

namespace screens {

class QK_BgmManager : public platform::Component {
public:
    using BGM_Event = platform::StaticEvent<>;

    /// The surviving player; empty until the first one is created.
    static platform::ComponentRef<QK_BgmManager> instance;
    /// Preference key of the on/off choice: 1 on, anything else off (absent: on).
    static inline const std::string BGM_TYPE = "BGM_TYPE";
    /// Preference key of the volume step 0..10 (absent: 6).
    static inline const std::string BGM_VOLUME_TYPE = "BGM_VOLUME_TYPE";
    /// Raised to switch music on / off. Every player subscribes when created and unsubscribes
    /// when destroyed.
    static BGM_Event BGM_ON;
    static BGM_Event BGM_OFF;

    /// The audio source on the player's object.
    platform::ComponentRef<platform::AudioSource> _aud;
    /// Resource name of the tune; empty keeps the clip the source was given in the scene.
    std::string _backGroundMusic;

    static void describe(platform::ClassBuilder<QK_BgmManager>& c);

    /// Logs "BGM 开启", stores 1 under "BGM_TYPE" and plays the source (a paused tune resumes
    /// where it was; one already playing goes on undisturbed).
    void BGM_Play();
    /// Logs "BGM 关闭", stores 0 under "BGM_TYPE" and pauses the source (not a stop).
    void BGM_Stop();

    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;
    /// Names the object "QK_BGM Manager", zeroes its local placement, and sets up a looping
    /// source that ignores the global audio pause (adding one when the object has none).
    void editorReset() override;

private:
    /// The source, or nullptr after logging that the player has none.
    platform::AudioSource* source(const char* operation);
};

}  // namespace screens
