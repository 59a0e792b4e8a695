/*
 * Carries the exchange between an entry button and the host, using the texts its derived class
 * passes in. Enabling sends the registration, the host's reply reaches answer through the derived
 * class's callback method, and a press sends the page request; both requests end in a ShowAD
 * overload.
 */
#include "compliance/service_button_entry.hpp"

#include "compliance/first_text_label.hpp"
#include "platform/services/native_host.hpp"
#include "platform/scene/runtime.hpp"

namespace compliance {

void ServiceButtonEntry::onEnabled() {
    // Runs on every enabling, so an entry hidden by the host registers again once it is enabled
    // again.
    registerWith(object().name(), texts_.callbackName, TestValue);
}

void ServiceButtonEntry::onPointerPressed(const platform::PointerEvent&) {
    openPage();
}

void ServiceButtonEntry::registerWith(std::string_view objectName, std::string_view method,
                                      std::string_view value) {
    ShowAD(texts_.registerMethod, objectName, method, value);
}

void ServiceButtonEntry::answer(std::string_view value) {
    // Only the whole text "-1" hides; "-1 " or "1" is an ordinary answer and changes nothing.
    if (value != "-1") return;
    runtime().log().info("隐藏" + object().name());
    object().setActive(false);
}

void ServiceButtonEntry::openPage() {
    ShowAD(texts_.pressMethod);
}

void ServiceButtonEntry::ShowAD(std::string_view method) {
    platform::callHost(runtime(), platform::HostPolicy::Logged, method, {}, platform::defaultHostLogSuffix(0));
}

void ServiceButtonEntry::ShowAD(std::string_view method, std::string_view objectName,
                                std::string_view callback, std::string_view value) {
    // The 3 matches the argument count; the overload without arguments passes 0.
    platform::callHost(runtime(), platform::HostPolicy::Logged, method, {objectName, callback, value},
                       platform::defaultHostLogSuffix(3));
}

void ServiceButtonEntry::editorReset() {
    platform::Log& log = runtime().log();
    log.info(std::string(texts_.readyLine));
    if (object().name() != texts_.objectName) {
        log.info(std::string(texts_.renamedLine));
        object().setName(std::string(texts_.objectName));
    }
    // Without a label the caption and its log line are skipped, with no error.
    if (platform::TextLabel* label = firstTextOnObjectOrActiveChildren(object())) {
        log.info(std::string(texts_.captionLine));
        label->text = std::string(texts_.caption);
    }
}

}  // namespace compliance
