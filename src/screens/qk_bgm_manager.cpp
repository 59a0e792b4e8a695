/*
 * Ties the music's on/off switch, its stored choice and its audio source together. Creation finds
 * the source and subscribes to the two static events; start then sets the clip and raises the
 * event that matches the stored preference, so startup and later switching run through the same
 * handlers. This relies on the subscriptions being in place before start. Each handler stores the
 * choice first, then fetches the source through one lookup that logs its absence.
 */
#include "screens/qk_bgm_manager.hpp"

#include "platform/scene/class_needs.hpp"
#include "platform/services/preference_store.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

namespace screens {

platform::ComponentRef<QK_BgmManager> QK_BgmManager::instance;
QK_BgmManager::BGM_Event QK_BgmManager::BGM_ON;
QK_BgmManager::BGM_Event QK_BgmManager::BGM_OFF;

namespace {
constexpr std::string_view kObjectName = "QK_BGM Manager";
}  // namespace

void QK_BgmManager::describe(platform::ClassBuilder<QK_BgmManager>& c) {
    c.name("QK_BgmManager")
        .needs(platform::ClassNeed::component({"AudioSource"}))
        .needs(platform::ClassNeed::resourceNamedBy("_backGroundMusic", ".wav"))
        .field<&QK_BgmManager::_aud>("_aud")
        .field<&QK_BgmManager::_backGroundMusic>("_backGroundMusic")
        .method<&QK_BgmManager::BGM_Play>("BGM_Play")
        .method<&QK_BgmManager::BGM_Stop>("BGM_Stop")
        .staticEvent<&QK_BgmManager::BGM_ON>("BGM_ON")
        .staticEvent<&QK_BgmManager::BGM_OFF>("BGM_OFF")
        .classField<&QK_BgmManager::instance>("instance")
        .classField<&QK_BgmManager::BGM_TYPE>("BGM_TYPE")
        .classField<&QK_BgmManager::BGM_VOLUME_TYPE>("BGM_VOLUME_TYPE")
        .resetStatics([] {
            instance.reset();
            BGM_ON.clear();
            BGM_OFF.clear();
        });
}

void QK_BgmManager::editorReset() {
    transform().setLocalPosition(glm::vec3(0.0f));
    transform().setLocalScale(glm::vec3(1.0f));
    transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (object().name() != kObjectName) object().setName(std::string(kObjectName));
    // An existing source is reused, so a repeated reset adds no second one. Looping and the pause
    // exemption are set here, not in onCreated or onStarted.
    platform::AudioSource* aud = object().getComponent<platform::AudioSource>();
    if (!aud) aud = &object().addComponent<platform::AudioSource>();
    _aud = aud;
    aud->loop = true;
    aud->ignoreGlobalPause = true;
}

void QK_BgmManager::onCreated() {
    // Replaces whatever _aud held before, so the source on this object is the one used.
    _aud = object().getComponent<platform::AudioSource>();
    BGM_ON.subscribe<&QK_BgmManager::BGM_Play>(*this);
    BGM_OFF.subscribe<&QK_BgmManager::BGM_Stop>(*this);
    if (!instance) {
        instance = this;
        runtime().keepAcrossLoads(object());
    } else {
        runtime().destroy(object());
    }
}

void QK_BgmManager::onDestroyed() {
    // Both pairs are removed whether or not this player became instance, because onCreated
    // subscribes before making that choice.
    BGM_ON.unsubscribe<&QK_BgmManager::BGM_Play>(*this);
    BGM_OFF.unsubscribe<&QK_BgmManager::BGM_Stop>(*this);
}

void QK_BgmManager::onStarted() {
    platform::AudioSource* aud = source("start");
    if (aud && !_backGroundMusic.empty()) aud->clip = _backGroundMusic;
    // Any stored value but 1 counts as off: a stored 2 raises BGM_OFF, and BGM_Stop rewrites it as
    // 0.
    if (runtime().preferences().getInt(BGM_TYPE, 1) == 1)
        BGM_ON.raise();
    else
        BGM_OFF.raise();
}

void QK_BgmManager::BGM_Play() {
    runtime().log().info("BGM 开启");
    runtime().preferences().setInt(BGM_TYPE, 1);
    // Raising BGM_ON while the tune plays must not start it over.
    if (platform::AudioSource* aud = source("BGM_Play"); aud && !aud->isPlaying()) aud->play();
}

void QK_BgmManager::BGM_Stop() {
    runtime().log().info("BGM 关闭");
    // Stored before the source is looked up, so the choice is kept even without an AudioSource.
    runtime().preferences().setInt(BGM_TYPE, 0);
    if (platform::AudioSource* aud = source("BGM_Stop")) aud->pause();
}

platform::AudioSource* QK_BgmManager::source(const char* operation) {
    platform::AudioSource* aud = _aud.get();
    if (!aud)
        runtime().log().error(std::string("QK_BgmManager on \"") + object().name() + "\": " +
                              operation + ": the object has no AudioSource; no music plays");
    return aud;
}

}  // namespace screens
