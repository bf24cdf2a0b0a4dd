// The conformance suite on the page: one scenario a page load, named by the page's address
// (?scenario=Name); without one, the page lists the scenarios and says LISTED. The page has no exception handling
// to unwind a program's end to the runner, so the end hands the outcome here: the page prints
// "PASS Name" or the differences, and the program ends with 0 or 1.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/platform/gbk_codec.h"
#include "tests/conformance/runner.h"
#include "tests/conformance/user.h"
#include "tests/runtime/sequence.h"

namespace {

EM_JS(void, quenvo_asked_scenario, (char* out, int size), {
    stringToUTF8(new URLSearchParams(location.search).get("scenario") || "", out, size);
});

const conformance::Scenario* playing = nullptr;

// The log's names are GBK, as the program's texts are; the page's console reads UTF-8.
std::string readable(std::string_view gbk) {
    std::string out;
    const std::u16string units = utf16FromGbk(gbk);
    for (std::size_t k = 0; k < units.size(); ++k) {
        char32_t c = units[k];
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++k] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

[[noreturn]] void report(const conformance::Outcome& outcome) {
    const testing::AssertionResult same = sameSequence(outcome.log, playing->expected);
    if (same)
        std::printf("PASS %s\n", playing->name);
    else
        std::printf("FAIL %s on %s:\n%s\n", playing->name, conformance::portUnderTest().name, readable(same.message()).c_str());
    std::fflush(stdout);
    conformance::portUnderTest().port.exitProcess(same ? 0 : 1);
}

}  // namespace

int main() {
    char asked[128] = {};
    quenvo_asked_scenario(asked, sizeof asked);
    const std::string name = asked;
    for (const conformance::Scenario& scenario : conformance::scenarios()) {
        if (name.empty()) {
            std::printf("SCENARIO %s\n", scenario.name);
        } else if (name == scenario.name) {
            playing = &scenario;
            conformance::endsWithoutUnwinding = report;
            const conformance::PortUnderTest under = conformance::portUnderTest();
            conformance::play(scenario, under.port, under.user);
            std::printf("FAIL %s: the program did not end\n", scenario.name);
            std::fflush(stdout);
            under.port.exitProcess(1);
        }
    }
    if (name.empty()) {
        std::printf("LISTED\n");
    } else {
        std::printf("FAIL there is no scenario %s\n", name.c_str());
    }
    std::fflush(stdout);
    return name.empty() ? 0 : 2;
}
