// The button rule table ("btnManager") from any text: the JSON reader and the table's decoder
// refuse what they cannot take with their own errors, and a table they take answers lookups.

#include "ads/ad_list.hpp"
#include "fuzz_support.hpp"
#include "platform/scene/field_types.hpp"
#include "platform/scene/json_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json doc;
    try {
        doc = platform::parseJsonText(fuzz::asText(data, size));
    } catch (const platform::JsonTextError&) {
        return 0;
    }
    try {
        ads::ADList table = ads::ADList::fromJson(doc);
        for (int kind = 0; kind < 8; ++kind)
            if (const auto* list = table.listOf(static_cast<ads::ADType>(kind)))
                (void)list->Contains("Button");
    } catch (const platform::FieldError&) {
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}
