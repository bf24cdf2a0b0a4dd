// Compares a recorded sequence with the expected steps, naming the first step that differs and
// showing both sequences whole. An expected step may be optional: there where a platform
// legitimately does something another does not; absent, it is passed over.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

using Steps = std::vector<std::string>;

struct ExpectedStep {
    const char* entry;
    bool optional = false;
};

inline testing::AssertionResult sameSequence(const Steps& actual, std::span<const ExpectedStep> expected) {
    // Greedy, as an optional step is rarely followed by one of the same text: a step that is there
    // is taken, a missing optional one skipped.
    std::size_t i = 0, j = 0;
    for (;;) {
        while (j < expected.size() && expected[j].optional && (i == actual.size() || actual[i] != expected[j].entry)) ++j;
        if (i == actual.size() || j == expected.size() || actual[i] != expected[j].entry) break;
        ++i;
        ++j;
    }
    if (i == actual.size() && j == expected.size()) return testing::AssertionSuccess();
    std::string wanted, got;
    for (std::size_t k = 0; k < expected.size(); ++k)
        wanted += "  " + std::to_string(k) + ": " + expected[k].entry + (expected[k].optional ? "  (optional)" : "") + "\n";
    for (std::size_t k = 0; k < actual.size(); ++k) got += "  " + std::to_string(k) + ": " + actual[k] + "\n";
    return testing::AssertionFailure() << "first difference at step " << i << " (expected step " << j << ")\nexpected:\n"
                                       << wanted << "actual:\n" << got;
}

inline testing::AssertionResult sameSequence(const Steps& actual, const Steps& expected) {
    std::vector<ExpectedStep> steps;
    for (const std::string& step : expected) steps.push_back({step.c_str()});
    return sameSequence(actual, std::span<const ExpectedStep>(steps));
}
