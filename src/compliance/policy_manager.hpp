#pragma once
// The privacy-policy entry: registers with the host as "SetPolicy" / "setPolicy" and opens the
// host's privacy-policy page ("Policy") when pressed. See ServiceButtonEntry.

#include <string>
#include <string_view>

#include "compliance/service_button_entry.hpp"

namespace compliance {

class PolicyManager : public ServiceButtonEntry {
public:
    static const ServiceButtonTexts kTexts;

    PolicyManager() : ServiceButtonEntry(kTexts) {}
    static void describe(platform::ClassBuilder<PolicyManager>& c);

    void SetPolicy(std::string_view PolicyManagerName, std::string_view SetMethod,
                   std::string_view testValue) {
        registerWith(PolicyManagerName, SetMethod, testValue);
    }
    void setPolicy(std::string value) { answer(value); }
    void Policy() { openPage(); }
};

}  // namespace compliance
