/*
 * Ties a music toggle and a volume slider to the background-music player. Start-up shows the
 * stored values silently, then attaches the listeners and applies the volume once. The toggle acts
 * through the static events of QK_BgmManager, whose handlers store the choice, while the slider's
 * step is stored here and its volume is written straight to the player's source. Each control
 * works without the other.
 */
#include "screens/qk_music_setting.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/services/preference_store.hpp"
#include "platform/scene/runtime.hpp"
#include "screens/qk_bgm_manager.hpp"
#include "platform/scene/field_codec.hpp"

namespace screens {

namespace {
constexpr float kMaxStep = 10.0f;
constexpr int kDefaultStep = 6;
}  // namespace

void QK_MusicSetting::describe(platform::ClassBuilder<QK_MusicSetting>& c) {
    c.name("QK_MusicSetting")
        .field<&QK_MusicSetting::_BGMController>("_BGMController")
        .field<&QK_MusicSetting::_volumeValue>("_volumeValue")
        .field<&QK_MusicSetting::_volumeSlider>("_volumeSlider");
}

void QK_MusicSetting::onStarted() {
    // With no player there is nothing to control, so the controls keep their scene state and get
    // no listeners.
    if (!QK_BgmManager::instance) return;
    platform::Toggle* toggle = _BGMController.get();
    platform::Slider* slider = _volumeSlider.get();
    auto missing = [this](const char* field) {
        runtime().log().error("QK_MusicSetting on \"" + object().name() + "\": " + field +
                              " is not set; that control stays unbound");
    };
    if (!toggle) missing("_BGMController");
    if (!slider) missing("_volumeSlider");

    platform::PreferenceStore& prefs = runtime().preferences();
    // Shown before anything listens: these two steps notify no one.
    if (toggle) toggle->setIsOnWithoutNotify(prefs.getInt(QK_BgmManager::BGM_TYPE, 1) == 1);
    if (slider) {
        // The range is set before the value, so that a stored step such as 6 already fits when it
        // is written.
        slider->setMaxValue(kMaxStep);
        slider->setValueWithoutNotify(
            static_cast<float>(prefs.getInt(QK_BgmManager::BGM_VOLUME_TYPE, kDefaultStep)));
    }

    // The listeners outlive neither the controls nor, through the handle, this component.
    const platform::ComponentRef<QK_MusicSetting> self(this);
    if (slider)
        slider->addValueChangedListener([self](float) {
            if (QK_MusicSetting* s = self.get()) s->volumeStep();
        });
    if (toggle) toggle->addValueChangedListener([](bool on) { switchChanged(on); });
    // The silent setup above changed only the controls. This call brings the label and the
    // player's volume in line with the slider, and saves the default step 6 if none was stored.
    volumeStep();
}

void QK_MusicSetting::switchChanged(bool on) {
    // Checked again on every change, because the player that existed when the listener was
    // attached may be gone by now.
    if (!QK_BgmManager::instance) return;
    if (on)
        QK_BgmManager::BGM_ON.raise();
    else
        QK_BgmManager::BGM_OFF.raise();
}

void QK_MusicSetting::volumeStep() {
    QK_BgmManager* player = QK_BgmManager::instance.get();
    platform::Slider* slider = _volumeSlider.get();
    if (!player || !slider) return;
    const float value = slider->value();
    // Cut towards zero; a slider whose scene bounds reach past the integer range stores the
    // nearest integer instead of an undefined conversion.
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    // Clamping happens in double, which holds both int limits exactly; a float would round
    // 2147483647 up to 2147483648, which no longer fits an int.
    const int step =
        static_cast<int>(std::clamp(std::trunc(static_cast<double>(value)), kLowest, kHighest));
    runtime().preferences().setInt(QK_BgmManager::BGM_VOLUME_TYPE, step);
    if (platform::TextLabel* label = _volumeValue.get())
        label->text = "音量：" + std::to_string(step);
    // Takes the uncut slider value: at 7.5 the label and the preference get 7, while the volume
    // becomes 0.75.
    if (platform::AudioSource* aud = player->_aud.get()) aud->volume = value / kMaxStep;
}

}  // namespace screens
