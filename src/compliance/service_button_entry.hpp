#pragma once
// What the more-games and the privacy-policy entries share: a button the host controls. Each
// time the entry is enabled it registers with the host (its registration method with the
// object's name, its callback name and TestValue); the host answers through the callback, "-1"
// hiding the entry's object and any other value leaving it as it is. A pointer press on the entry
// (on press, not on release) asks the host to open the entry's page.

#include <string>
#include <string_view>

#include "platform/scene/component_class.hpp"

namespace compliance {

/// The fixed texts of one kind of entry.
struct ServiceButtonTexts {
    std::string_view objectName;      ///< the name the host addresses the entry by
    std::string_view registerMethod;  ///< host method of the registration
    std::string_view callbackName;    ///< the host's answer, run on the entry's object
    std::string_view pressMethod;     ///< host method that opens the entry's page
    std::string_view caption;         ///< the button text the editor reset writes
    std::string_view readyLine;       ///< editor reset log lines
    std::string_view renamedLine;
    std::string_view captionLine;
};

class ServiceButtonEntry : public platform::Component {
public:
    /// Sent to the host at registration.
    std::string TestValue = "1";

    template <class T>
    static void describeMembers(platform::ClassBuilder<T>& c) {
        c.template field<&ServiceButtonEntry::TestValue>("TestValue");
    }

    void onEnabled() override;
    void onPointerPressed(const platform::PointerEvent& event) override;
    /// Names the object and writes the caption into its first text, if it has one.
    void editorReset() override;

protected:
    explicit ServiceButtonEntry(const ServiceButtonTexts& texts) : texts_(texts) {}

    /// The registration call: the three strings in this order.
    void registerWith(std::string_view objectName, std::string_view method, std::string_view value);
    /// The host's answer to the registration.
    void answer(std::string_view value);
    /// Asks the host to open the entry's page.
    void openPage();

private:
    /// The host calls, no arguments or three; a failure is logged with the suffix of the form.
    void ShowAD(std::string_view method);
    void ShowAD(std::string_view method, std::string_view objectName, std::string_view callback,
                std::string_view value);

    const ServiceButtonTexts& texts_;
};

}  // namespace compliance
