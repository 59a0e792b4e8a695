#pragma once
// A registry of pressed button names for test reports. Nothing in the game adds names to it;
// PressButton reports, on the test panel, a name the registry does not hold.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component_class.hpp"

namespace ads {

class ADTools {
public:
    static std::vector<std::string> pressedBtnName;

    static void PressButton() { PressButton("UnKnowObject"); }
    static void PressButtonFinish() { PressButtonFinish("UnKnowObject"); }
    /// Opens the test panel with the report prefix and the name unless the registry holds it.
    static void PressButton(std::string_view _name);
    /// Takes the name out of the registry, if it is there.
    static void PressButtonFinish(std::string_view _name);

    /// The fixed report prefix, stored as it was received: its original wording is lost, and
    /// 20 characters (mostly U+FFFD) are what remain of it.
    static const std::string kReportPrefix;

    /// Back to a fresh process's state (not initialised, registry empty).
    static void resetStatics();

    /// Its class-level operations and fields; it places no component.
    static void describe(platform::ClassBuilder<ADTools>& c);

private:
    /// The first use empties the registry.
    static void init();
    static bool _isInited;
};

}  // namespace ads
