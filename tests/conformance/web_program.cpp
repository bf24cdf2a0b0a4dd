// The conformance suite on the page: one scenario a page load, named by the page's address
// (?scenario=Name); without one, the page lists the scenarios and says LISTED. The page has no
// exception handling to unwind a program's end to the runner, so the end hands the outcome here:
// the page says "PASS Name" or the differences, and the program ends with 0 or 1.
#include <emscripten.h>

#include <string>

#include "runtime/platform/gbk_codec.h"
#include "tests/conformance/runner.h"
#include "tests/conformance/user.h"
#include "tests/runtime/sequence.h"

namespace {

EM_JS(void, quenvo_asked_scenario, (char* out, int size), {
    stringToUTF8(new URLSearchParams(location.search).get("scenario") || "", out, size);
});

const conformance::Scenario* playing = nullptr;

// One line on the page's console. The log's names are GBK, as the program's texts are: they
// cross as UTF-16, converted by the program's own code page.
EM_JS(void, quenvo_say, (const char16_t* line), { console.log(UTF16ToString(line)); });
void say(const std::string& gbk) { quenvo_say(utf16FromGbk(gbk).c_str()); }

[[noreturn]] void report(const conformance::Outcome& outcome) {
    const testing::AssertionResult same = sameSequence(outcome.log, playing->expected);
    const std::string name = playing->name;
    say(same ? "PASS " + name : "FAIL " + name + " on " + conformance::portUnderTest().name + ":\n" + same.message());
    conformance::portUnderTest().port.exitProcess(same ? 0 : 1);
}

}  // namespace

int main() {
    char asked[128] = {};
    quenvo_asked_scenario(asked, sizeof asked);
    const std::string name = asked;
    for (const conformance::Scenario& scenario : conformance::scenarios()) {
        if (name.empty()) {
            say(std::string("SCENARIO ") + scenario.name);
        } else if (name == scenario.name) {
            playing = &scenario;
            conformance::endsWithoutUnwinding = report;
            const conformance::PortUnderTest under = conformance::portUnderTest();
            conformance::play(scenario, under.port, under.user);
            say("FAIL " + name + ": the program did not end");
            under.port.exitProcess(1);
        }
    }
    say(name.empty() ? "LISTED" : "FAIL there is no scenario " + name);
    return name.empty() ? 0 : 2;
}
