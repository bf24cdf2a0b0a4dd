// Random sessions: whatever a user clicks, types or presses, in whatever order, the program keeps
// its counts straight, shows no error, leaks nothing and ends with exit code 0 when closed.
#include <iostream>
#include <random>

#include "drill/drill_state.h"
#include "runtime/window_layer/runtime_state.h"
#include "tests/support/session_actions.h"
#include "tests/program/program_fixture.h"

namespace {

class RandomSessions : public ProgramTest {};

// The session fuzzer's actions, drawn from a seeded generator. Each is chosen when the loop gets
// to it, knowing what is open; then the user closes whatever is open, and MainWindow last.
void queueRandomSteps(std::mt19937& random, int actions) {
    headlessPort().then([&random, actions] {
        HeadlessPort& user = headlessPort();
        if (runtimeState().loaded.empty()) return;
        if (actions == 0) {
            for (int i = 0; i < 3; ++i) {
                user.activateFromOutside(MainWindow::id);
                user.pressKey(Key::escape);
            }
            user.pressCloseBox(MainWindow::id);
            return;
        }
        queueSessionAction(static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()));
        queueRandomSteps(random, actions - 1);
    });
}

TEST_F(RandomSessions, KeepTheProgramSound) {
    int allVerdicts = 0;
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        resetProgram();
        std::mt19937 random(seed);
        queueRandomSteps(random, 150);

        std::int32_t exitCode = 1;
        try {
            exitCode = runProgram();
        } catch (const HeadlessStall& stall) {
            FAIL() << "seed " << seed << ": " << stall.what();
        }
        ASSERT_EQ(exitCode, 0) << "seed " << seed;
        EXPECT_TRUE(user().messageBoxes().empty()) << "seed " << seed;
        EXPECT_EQ(countingFault(), "") << "seed " << seed;
        const int verdicts = drill::rightCount + drill::wrongCount;
        EXPECT_EQ(heap.liveBlocks(), 0) << "seed " << seed;
        allVerdicts += verdicts;
    }
    // The sessions must reach the verdict windows often, or they prove little.
    EXPECT_GT(allVerdicts, 200);
    std::cout << "verdicts shown over all sessions: " << allVerdicts << "\n";
}

}  // namespace
