// The field codec's write/read round trip: a value any JSON text reads into is written, read
// back to the same value, and written again to the same JSON, for every plain field type.

#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/json_text.hpp"

namespace {

/// No objects: a reference in the text reads as missing.
struct NoObjects final : platform::FieldReadContext, platform::FieldWriteContext {
    platform::SceneObject* objectById(std::string_view) override { return nullptr; }
    platform::Component* componentById(std::string_view) override { return nullptr; }
    std::string idOf(const platform::SceneObject&) override { return {}; }
    std::string idOf(const platform::Component&) override { return {}; }
};

template <class T>
void roundTrip(const nlohmann::json& j, const char* type) {
    using Codec = platform::FieldCodec<T>;
    NoObjects ctx;
    T value{};
    try {
        Codec::read(j, value, ctx);
    } catch (const platform::FieldError&) {
        return;
    } catch (const nlohmann::json::exception&) {
        return;
    }
    nlohmann::json written;
    Codec::write(value, written, ctx);
    T again{};
    try {
        Codec::read(written, again, ctx);
    } catch (const std::exception& e) {
        fuzz::broken(std::string(type) + ": what was written does not read back: " + e.what() +
                     ": " + written.dump());
    }
    if (!(again == value))
        fuzz::broken(std::string(type) + ": read back to another value: " + written.dump());
    nlohmann::json rewritten;
    Codec::write(again, rewritten, ctx);
    if (rewritten != written)
        fuzz::broken(std::string(type) + ": written twice differently: " + written.dump());
    (void)written.dump();  // the written form is always valid JSON text
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json j;
    try {
        j = platform::parseJsonText(fuzz::asText(data, size));
    } catch (const platform::JsonTextError&) {
        return 0;
    }
    roundTrip<bool>(j, "bool");
    roundTrip<int>(j, "int");
    roundTrip<float>(j, "float");
    roundTrip<std::string>(j, "string");
    roundTrip<glm::vec2>(j, "vec2");
    roundTrip<glm::vec3>(j, "vec3");
    roundTrip<glm::vec4>(j, "vec4");
    roundTrip<std::vector<int>>(j, "list of int");
    roundTrip<std::vector<std::string>>(j, "list of string");
    roundTrip<std::vector<glm::vec3>>(j, "list of vec3");
    roundTrip<platform::EasingCurve>(j, "curve");
    return 0;
}
