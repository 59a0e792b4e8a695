#include "screens/native_test_manager.hpp"

#include "platform/resources.hpp"
#include "platform/runtime.hpp"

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
        .inherit<PopOutPanel>()
        .field<&NativeTestManager::_infoText>("_infoText")
        .field<&NativeTestManager::_defaultInfo>("_defaultInfo")
        .field<&NativeTestManager::_popOutDirection>("_popOutDirection")
        .method<&NativeTestManager::OpenPanelWith>("OpenPanel")
        .method<&NativeTestManager::ClosePanel>("ClosePanel")
        .method<&PopOutPanel::ChangePanelState>("ChangePanelState")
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
    if (!rt.resources().instantiate(kTemplateName)) return;
    if (!instance) {
        rt.log().error(
            "NativeTestManager: object template \"QKTestCanvas\" holds no NativeTestManager");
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
    // Shut at start. A panel already opened before its first frame (an opening of no duration
    // asked for in the frame it was made) keeps the open size, so that its look matches
    // `_openPanel`; a running animation sets the size itself at the end of this frame.
    if (!panelInAnimal()) SetSize(_openPanel ? initSize + popSize : initSize);
}

}  // namespace screens
