// Compares a recorded sequence with the expected steps, naming the first step that differs and
// showing both sequences whole.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Steps = std::vector<std::string>;

inline testing::AssertionResult sameSequence(const Steps& actual, const Steps& expected) {
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    if (i == actual.size() && i == expected.size()) return testing::AssertionSuccess();
    auto dump = [](const Steps& steps) {
        std::string text;
        for (std::size_t k = 0; k < steps.size(); ++k) text += "  " + std::to_string(k) + ": " + steps[k] + "\n";
        return text;
    };
    return testing::AssertionFailure() << "first difference at step " << i << "\nexpected:\n"
                                       << dump(expected) << "actual:\n" << dump(actual);
}
