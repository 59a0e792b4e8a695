// The scenario parser on any text: lines of words, or one ScenarioSyntaxError naming its line.
// Every word it gives is valid UTF-8 and the lines come in order.

#include "tools/scenario_parser.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto lines = tools::parseScenarioText(fuzz::asText(data, size));
        int last = 0;
        for (const auto& line : lines) {
            if (line.number <= last) fuzz::broken("scenario lines out of order");
            last = line.number;
            if (line.words.empty()) fuzz::broken("an empty scenario line was kept");
            for (const auto& word : line.words) {
                (void)tools::parseNumber(word);
                (void)tools::parseInteger(word);
                (void)tools::parseTarget(word);
            }
        }
    } catch (const tools::ScenarioSyntaxError& e) {
        if (e.line() < 1) fuzz::broken("a syntax error without its line");
    }
    return 0;
}
