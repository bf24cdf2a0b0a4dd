// The comparison every scenario ends with: a table that passes a wrong sequence would let any
// port through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runtime/sequence.h"

namespace {

// An optional step that is absent is passed over, and the comparison goes on with the next
// expected one. With "focus Tool" at actual step 1, optional "focus Home" is skipped and the
// mismatch is reported against expected step 2.
TEST(SameSequence, OptionalStepsMayBeThereOrNot) {
    const std::vector<ExpectedStep> expected = {{"show Home"}, {"focus Home", true}, {"Home gotFocus"}, {"exit 0", true}};
    const struct {
        Steps actual;
        bool same;
        // The first number indexes the actual steps, the one in brackets the expected, both from
        // 0. An index equal to a list's length means that list ran out: a second "exit 0" is
        // actual step 3, against expected step 4 of four.
        const char* difference;  // the step named first, when not the same
    } table[] = {
        {{"show Home", "focus Home", "Home gotFocus", "exit 0"}, true, nullptr},
        {{"show Home", "Home gotFocus"}, true, nullptr},
        {{"show Home", "focus Home", "Home gotFocus"}, true, nullptr},
        {{"show Home", "focus Home"}, false, "first difference at step 2 (expected step 2)"},
        {{"show Home", "Home gotFocus", "exit 0", "exit 0"}, false, "first difference at step 3 (expected step 4)"},
        {{"show Home", "focus Tool", "Home gotFocus"}, false, "first difference at step 1 (expected step 2)"},
        {{}, false, "first difference at step 0 (expected step 0)"},
    };
    for (const auto& row : table) {
        const testing::AssertionResult result = sameSequence(row.actual, expected);
        EXPECT_EQ(static_cast<bool>(result), row.same) << result.message();
        if (row.difference) {
            EXPECT_NE(std::string(result.message()).find(row.difference), std::string::npos) << result.message();
        }
    }
}

// The lone "create Home" differs from a required step, so the comparison fails and its message
// carries both lists.
TEST(SameSequence, ShowsBothSequencesWithTheOptionalStepsMarked) {
    const std::vector<ExpectedStep> expected = {{"show Home"}, {"focus Home", true}};
    const std::string message = sameSequence({"create Home"}, expected).message();
    EXPECT_NE(message.find("expected:\n  0: show Home\n  1: focus Home  (optional)\n"), std::string::npos) << message;
    EXPECT_NE(message.find("actual:\n  0: create Home\n"), std::string::npos) << message;
}

}  // namespace
