/*
 * Shows the customer-service mailbox on a text label and lets the host decide what it says.
 * Enabling the component sends a registration through SetEmail and ShowAD to the host, whose
 * answer arrives in setEmail and either hides the object or rewrites the label. The editor reset
 * prepares the object beforehand with its name, corner placement, label and style. Both paths
 * compose their text in labelText, which reads one mail suffix shared by the whole class, so a
 * changed suffix shows only in texts written after the change.
 */
#include "compliance/email_manager.hpp"

#include "compliance/first_text_label.hpp"
#include "platform/scene/class_needs.hpp"
#include "platform/services/native_host.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/ui/ui_controls.hpp"
#include "platform/ui/ui_rect_layout.hpp"
#include "platform/scene/field_codec.hpp"

namespace compliance {

namespace {

// Built on first use, so it is ready whatever code asks first. setMailSuffix, labelText and the
// reset in describe all work on this one string.
std::string& currentMailSuffix() {
    static std::string suffix(EmailManager::kDefaultMailSuffix);
    return suffix;
}

// Plain ASCII ranges rather than std::isalnum, so the locale has no say and the bytes of a
// non-ASCII UTF-8 character are refused.
bool isDomainCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

/// "@" then one or more dot-separated, non-empty labels of letters, digits and hyphens.
bool isMailSuffix(std::string_view s) {
    if (s.size() < 2 || s.front() != '@') return false;
    // True at the start of each label: "@.com" and "@a..b" fail at a dot, "@a." fails at the final
    // return.
    bool labelEmpty = true;
    for (char c : s.substr(1)) {
        if (c == '.') {
            if (labelEmpty) return false;
            labelEmpty = true;
        } else if (isDomainCharacter(c)) {
            labelEmpty = false;
        } else {
            return false;
        }
    }
    return !labelEmpty;
}

constexpr std::string_view kLabelPrefix = "客服邮箱：";
constexpr float kCornerInset = 5.0f;  ///< layer units from the parent's left and top edges
constexpr int kLabelFontSize = 20;

}  // namespace

void EmailManager::describe(platform::ClassBuilder<EmailManager>& c) {
    c.name("EmailManager")
        .needs(platform::ClassNeed::reference("EmailNum"))
        .field<&EmailManager::EmailNum>("EmailNum")
        .field<&EmailManager::TestValue>("TestValue")
        .method<&EmailManager::setEmail>("setEmail")
        .resetStatics([] { currentMailSuffix() = std::string(kDefaultMailSuffix); });
}

const std::string& EmailManager::mailSuffix() {
    return currentMailSuffix();
}

bool EmailManager::setMailSuffix(std::string_view suffix) {
    if (isMailSuffix(suffix)) {
        // The copy is complete before the old text is replaced, so a view into the current suffix
        // also works as the argument.
        currentMailSuffix() = std::string(suffix);
        return true;
    }
    // Without a current runtime there is no log to write to, and the false result is the only sign
    // of the refusal.
    if (platform::Runtime* rt = platform::Runtime::currentOrNull())
        rt->log().error("EmailManager: mail suffix \"" + std::string(suffix) +
                        "\" refused: it must be \"@\" followed by a mail domain such as \"" +
                        std::string(kDefaultMailSuffix) + "\"; keeping \"" + currentMailSuffix() +
                        "\"");
    return false;
}

std::string EmailManager::labelText(std::string_view mailbox) {
    std::string text(kLabelPrefix);
    text += mailbox;
    text += currentMailSuffix();
    return text;
}

void EmailManager::onEnabled() {
    // The callback string has to match the method name registered in describe, by which the answer
    // reaches setEmail.
    SetEmail(object().name(), "setEmail", TestValue);
    if (auto* button = object().getComponent<platform::Button>()) button->setEnabled(false);
}

void EmailManager::SetEmail(std::string_view EmailManagerName, std::string_view SetMethod,
                            std::string_view testValue) {
    ShowAD("SetEmail", EmailManagerName, SetMethod, testValue);
}

void EmailManager::setEmail(std::string value) {
    // The answer "-1" returns before the label is touched, so the hidden label keeps its last
    // text.
    if (value == "-1") {
        runtime().log().info("隐藏" + object().name());
        object().setActive(false);
        return;
    }
    if (platform::TextLabel* label = EmailNum.get()) {
        label->text = labelText(value);
        return;
    }
    runtime().log().error("EmailManager on \"" + object().name() +
                          "\": EmailNum is not assigned (or its label is gone); the mailbox \"" +
                          value + "\" is not shown");
}

void EmailManager::ShowAD(std::string_view method, std::string_view objectName,
                          std::string_view callback, std::string_view value) {
    platform::callHost(runtime(), platform::HostPolicy::Logged, method, {objectName, callback, value},
                       platform::defaultHostLogSuffix(0));
}

void EmailManager::editorReset() {
    platform::Log& log = runtime().log();
    log.info("邮箱检测器已就绪");
    if (object().name() != kObjectName) {
        log.info("邮箱管理器名字已重置");
        object().setName(std::string(kObjectName));
    }
    auto* layout = object().getComponent<platform::RectLayout>();
    if (!layout) layout = &object().addComponent<platform::RectLayout>();
    // The size is zero on both axes, so the rectangle only marks a point 5 units in from the
    // corner; setUpLabel lets the text overflow for that reason.
    layout->setInsetAndSizeFromParentEdge(platform::RectEdge::Left, kCornerInset, 0.0f);
    layout->setInsetAndSizeFromParentEdge(platform::RectEdge::Top, kCornerInset, 0.0f);
    // A label that is already assigned keeps its text and style; only an empty EmailNum is
    // searched for and styled.
    if (!EmailNum) setUpLabel();
}

void EmailManager::setUpLabel() {
    platform::TextLabel* label = firstTextOnObjectOrActiveChildren(object());
    if (!label) {
        runtime().log().error(
            "EmailManager on \"" + object().name() +
            "\": no text label on the object or its active children; EmailNum stays empty");
        return;
    }
    EmailNum = label;
    label->color = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    label->text = labelText(TestValue);
    label->bold = true;
    label->alignment = platform::TextAnchor::UpperLeft;
    label->horizontalOverflow = platform::HorizontalOverflow::Overflow;
    label->verticalOverflow = platform::VerticalOverflow::Overflow;
    label->fontSize = kLabelFontSize;
    platform::SceneObject& textObject = label->object();
    // An outline already present keeps its colour and offset, and no second one is added.
    if (!textObject.getComponent<platform::Outline>()) {
        auto& outline = textObject.addComponent<platform::Outline>();
        outline.color = glm::vec4(1.0f);
        outline.offset = glm::vec2(2.0f, 2.0f);
    }
}

}  // namespace compliance
