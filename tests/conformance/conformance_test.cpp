// Every scenario on the port this program is built with, in one process: the runner plays it, the
// recorded sequence must be the table's.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/conformance/runner.h"
#include "tests/conformance/user.h"

namespace conformance {

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

namespace {

class Conformance : public testing::TestWithParam<Scenario> {};

TEST_P(Conformance, SequenceIsTheTables) {
    const Scenario& scenario = GetParam();
    const PortUnderTest under = portUnderTest();
    const Outcome outcome = play(scenario, under.port, under.user);
    EXPECT_TRUE(outcome.ended) << "the program did not end";
    EXPECT_TRUE(sameSequence(outcome.log, scenario.expected)) << "on " << under.name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Conformance, testing::ValuesIn(scenarios().begin(), scenarios().end()),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace conformance
