#pragma once
// The customer-service e-mail label. Each time it is enabled it registers with the host
// ("SetEmail" with its object's name, "setEmail" and TestValue) and disables a button on its
// object, so the label does not react as one. The host answers through setEmail: "-1" hides the
// label's object; any other value is the mailbox name shown as 客服邮箱：<value><mail suffix>.
//
// The mail suffix ("@" and the customer-service mail domain) is a class-level setting: the
// game's start-up code sets it with setMailSuffix after each runtime is made; every new runtime
// starts from kDefaultMailSuffix.

#include <string>
#include <string_view>

#include "platform/scene/component_class.hpp"
#include "platform/ui/ui_graphics.hpp"

namespace compliance {

class EmailManager : public platform::Component {
public:
    /// The object name the host addresses the label by.
    static constexpr std::string_view kObjectName = "QK_EmailManager";
    /// Until the game sets its own: a reserved example domain, never a real mailbox.
    static constexpr std::string_view kDefaultMailSuffix = "@service.example.com";

    /// The label that shows the address; set by the editor reset or the scene.
    platform::ComponentRef<platform::TextLabel> EmailNum;
    /// Sent to the host at registration; also the mailbox name the editor reset writes.
    std::string TestValue = "1234567890";

    static void describe(platform::ClassBuilder<EmailManager>& c);

    /// The suffix written after the mailbox name.
    [[nodiscard]] static const std::string& mailSuffix();
    /// Takes `suffix` when it is "@" followed by a mail domain (dot-separated labels of letters,
    /// digits and hyphens, e.g. "@help.example.org"). Otherwise logs an error naming the value
    /// on the current runtime, keeps the suffix as it was and returns false.
    [[nodiscard]] static bool setMailSuffix(std::string_view suffix);
    /// The label text for a mailbox name: 客服邮箱：<mailbox><mail suffix>.
    [[nodiscard]] static std::string labelText(std::string_view mailbox);

    /// Registers with the host, then disables a button component on the object, if any.
    void onEnabled() override;
    /// Names the object, places it at the parent's upper-left corner and sets up its label.
    void editorReset() override;

    /// Registration: host method "SetEmail" with the three strings in this order.
    void SetEmail(std::string_view EmailManagerName, std::string_view SetMethod,
                  std::string_view testValue);
    /// The host's answer to the registration.
    void setEmail(std::string value);

private:
    /// The host call; a failure is logged with the empty-argument suffix whatever the form.
    void ShowAD(std::string_view method, std::string_view objectName, std::string_view callback,
                std::string_view value);
    /// Picks the first text on the object or its active children as EmailNum and styles it.
    void setUpLabel();
};

}  // namespace compliance
