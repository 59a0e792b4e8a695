#pragma once
// The more-games entry: registers with the host as "SetMoreGame" / "setMoreGame" and opens the
// host's more-games page ("MoreGame") when pressed. See ServiceButtonEntry.

#include <string>
#include <string_view>

#include "compliance/service_button_entry.hpp"

namespace compliance {

class MoreGameManager : public ServiceButtonEntry {
public:
    static const ServiceButtonTexts kTexts;

    MoreGameManager() : ServiceButtonEntry(kTexts) {}
    static void describe(platform::ClassBuilder<MoreGameManager>& c);

    void SetMoreGame(std::string_view MoreGameManagerName, std::string_view SetMethod,
                     std::string_view testValue) {
        registerWith(MoreGameManagerName, SetMethod, testValue);
    }
    void setMoreGame(std::string value) { answer(value); }
    void MoreGame() { openPage(); }
};

}  // namespace compliance
