/*
 * Checks a button name against one process-wide list and sends a name not found there to the
 * native test panel, behind a fixed prefix. Pressing and finishing both run init() first, and
 * resetStatics() returns the shared list and flag to their starting state.
 */
#include "ads/ad_tools.hpp"

#include <algorithm>

#include "screens/panels/native_test_manager.hpp"
#include "platform/scene/field_codec.hpp"

namespace ads {

std::vector<std::string> ADTools::pressedBtnName;
bool ADTools::_isInited = false;

// Nine U+FFFD, U+0136, seven U+FFFD, U+03AA, two U+FFFD.
const std::string ADTools::kReportPrefix =
    "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u0136"
    "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u03AA\uFFFD\uFFFD";

void ADTools::describe(platform::ClassBuilder<ADTools>& c) {
    // Each method name is registered twice; platform::overload selects the member by its parameter
    // list, as the bare address would be ambiguous.
    c.name("ADTools")
        .staticMethod<platform::overload<>(&ADTools::PressButton)>("PressButton")
        .staticMethod<platform::overload<std::string_view>(&ADTools::PressButton)>("PressButton")
        .staticMethod<platform::overload<>(&ADTools::PressButtonFinish)>("PressButtonFinish")
        .staticMethod<platform::overload<std::string_view>(&ADTools::PressButtonFinish)>(
            "PressButtonFinish")
        .classField<&ADTools::pressedBtnName>("pressedBtnName")
        .classField<&ADTools::_isInited>("_isInited")
        .resetStatics(&ADTools::resetStatics);
}

void ADTools::init() {
    // Later calls stop here, so names already in the list survive.
    if (_isInited) return;
    pressedBtnName.clear();
    _isInited = true;
}

void ADTools::PressButton(std::string_view _name) {
    init();
    // The match is exact and case-sensitive.
    if (std::find(pressedBtnName.begin(), pressedBtnName.end(), _name) != pressedBtnName.end())
        return;
    screens::NativeTestManager::ShowTestNative(kReportPrefix + std::string(_name));
}

void ADTools::PressButtonFinish(std::string_view _name) {
    init();
    auto it = std::find(pressedBtnName.begin(), pressedBtnName.end(), _name);
    // Erasing end() is undefined, hence the test; only the first equal entry goes.
    if (it != pressedBtnName.end()) pressedBtnName.erase(it);
}

void ADTools::resetStatics() {
    pressedBtnName.clear();
    _isInited = false;
}

}  // namespace ads
