#include "screens/panels/native_test_manager.hpp"

#include "platform/scene/class_needs.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/field_codec.hpp"

// Lets a named method tell a call without a text from a call with an empty one (the platform's
// plain string parameter reads both as ""). Used by this file's registration only.
template <>
struct platform::detail::ArgTraits<std::optional<std::string>> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::optional<std::optional<std::string>> parse(MethodArg a) {
        return std::optional<std::optional<std::string>>(
            std::in_place, a ? std::optional<std::string>(std::string(*a)) : std::nullopt);
    }
};

namespace screens {

platform::ComponentRef<NativeTestManager> NativeTestManager::instance;

namespace {

constexpr std::string_view kTemplateName = "QKTestCanvas";

constexpr platform::EnumEntry kDirections[] = {{0, "Horizontal"}, {1, "Vertical"}};

}  // namespace

std::span<const platform::EnumEntry> enumEntries(NativeTestManager::popDir) {
    return kDirections;
}

void NativeTestManager::describe(platform::ClassBuilder<NativeTestManager>& c) {
    c.name("NativeTestManager")
        .needs(platform::ClassNeed::resource("QKTestCanvas", ".json"))
        .inherit<PopOutPanel>()
        .field<&NativeTestManager::_infoText>("_infoText")
        .field<&NativeTestManager::_defaultInfo>("_defaultInfo")
        .field<&NativeTestManager::_popOutDirection>("_popOutDirection")
        .method<&NativeTestManager::OpenPanelByName>("OpenPanel")
        .method<&NativeTestManager::ClosePanel>("ClosePanel")
        .method<&PopOutPanel::ChangePanelState>("ChangePanelState")
        .staticMethod<platform::overload<>(&NativeTestManager::ShowTestNative)>("ShowTestNative")
        .staticMethod<platform::overload<const std::string&>(&NativeTestManager::ShowTestNative)>(
            "ShowTestNative")
        .classField<&NativeTestManager::instance>("instance")
        .resetStatics([] { instance.reset(); });
}

void NativeTestManager::ShowTestNative(const std::string& info) {
    initNativeTestManager();
    if (instance) instance->OpenPanel(info);
}

void NativeTestManager::ShowTestNative() {
    initNativeTestManager();
    if (instance) instance->OpenPanel();
}

void NativeTestManager::initNativeTestManager() {
    if (instance) return;
    platform::Runtime& rt = platform::Runtime::current();
    // Its panel's created notice makes it `instance`; a missing or unreadable template leaves
    // `instance` empty (the store logs an unreadable one).
    platform::SceneObject* made = rt.resources().instantiate(rt, kTemplateName);
    if (!made) return;
    if (!instance) {
        rt.log().error(
            "NativeTestManager: object template \"QKTestCanvas\" holds no NativeTestManager");
        // Not left behind: otherwise every later call would add another copy to the scene.
        rt.destroy(*made);
        return;
    }
    if (platform::TextLabel* text = instance->_infoText.get()) instance->_defaultInfo = text->text;
}

void NativeTestManager::OpenPanel(const std::string& info) {
    open(&info);
}

void NativeTestManager::OpenPanel() {
    open(nullptr);
}

void NativeTestManager::open(const std::string* info) {
    stopClosing();
    if (platform::TextLabel* text = _infoText.get()) text->text = info ? *info : _defaultInfo;
    if (!_openPanel) startOpening();
}

void NativeTestManager::ClosePanel() {
    stopOpening();
    if (_openPanel) startClosing();
}

void NativeTestManager::onCreated() {
    if (instance) return;
    instance = this;
    runtime().keepAcrossLoads(object());
}

void NativeTestManager::onStarted() {
    if (!_rect)
        runtime().log().error("NativeTestManager on \"" + object().name() +
                              "\": _rect is not set; the panel cannot change size");
    // Shut at start. A panel already opened before its first frame (an opening of no duration
    // asked for in the frame it was made) keeps the open size, so that its look matches
    // `_openPanel`; a running animation sets the size itself at the end of this frame.
    if (!panelInAnimal()) SetSize(_openPanel ? initSize + popSize : initSize);
}

}  // namespace screens
