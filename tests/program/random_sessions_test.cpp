// Random sessions: whatever a user clicks, types or presses, in whatever order, the program keeps
// its counts straight, shows no error, leaks nothing and ends with exit code 0 when closed.
#include <array>
#include <iostream>
#include <random>

#include "drill/drill_state.h"
#include "tests/program/program_fixture.h"

namespace {

class RandomSessions : public ProgramTest {};

const ElementRef everyControl[] = {
    MainWindow::编辑框1, MainWindow::编辑框2, MainWindow::编辑框3, MainWindow::编辑框4, MainWindow::编辑框5,
    MainWindow::按钮1,   MainWindow::按钮2,   MainWindow::按钮3,   MainWindow::按钮4,   MainWindow::按钮5,
    CorrectWindow::按钮1, CorrectWindow::编辑框1, WrongWindow::按钮1, WrongWindow::编辑框1, AboutWindow::按钮1,
};
const ElementRef mainButtons[] = {MainWindow::按钮1, MainWindow::按钮2, MainWindow::按钮3, MainWindow::按钮4, MainWindow::按钮5};
const WindowId everyWindow[] = {MainWindow::id, CorrectWindow::id, WrongWindow::id, AboutWindow::id};
// Digits, signs, blanks, exponents, full-width forms, a lone lead byte, a Chinese character.
const char* const typings[] = {"1", "2", "9", "0", "-", "+", "=", " ", "e", ".", "\xA3\xB1", "\xA1\xA1", "\xA3", "个", "\x80",
                               "2147483647", "99999999999", "1e400", "abc"};

template <class Array>
auto pick(std::mt19937& random, const Array& array) {
    return array[std::uniform_int_distribution<std::size_t>(0, std::size(array) - 1)(random)];
}

void queueRandomAction(std::mt19937& random) {
    HeadlessPort& user = headlessPort();
    switch (std::uniform_int_distribution<int>(0, 13)(random)) {
        case 0: case 1: case 2: user.click(pick(random, everyControl)); break;
        case 12: case 13: user.click(pick(random, mainButtons)); break;
        case 3: case 4: user.type(pick(random, typings)); break;
        case 5: user.pressKey(Key::tab, random() % 2 == 0); break;
        // Esc in MainWindow ends the session, so it comes rarely.
        case 6: user.pressKey(random() % 8 == 0 ? Key::escape : pick(random, std::array{Key::enter, Key::other})); break;
        case 7: user.pressSpace(); break;
        case 8: user.chooseMenuItem(MainWindow::id, static_cast<std::int32_t>(random() % 3)); break;
        case 9: user.activateFromOutside(pick(random, everyWindow)); break;
        case 10: user.switchToAnotherProgram(); break;
        case 11:
            if (random() % 4 == 0) user.pressCloseBox(pick(random, everyWindow));
            else user.selectAllInFocusedBox();
            break;
    }
}

TEST_F(RandomSessions, KeepTheProgramSound) {
    int allVerdicts = 0;
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        resetProgram();
        std::mt19937 random(seed);
        for (int i = 0; i < 150; ++i) queueRandomAction(random);
        // Then the user closes whatever is open, and MainWindow last.
        for (int i = 0; i < 3; ++i) {
            user().activateFromOutside(MainWindow::id);
            user().pressKey(Key::escape);
        }
        user().pressCloseBox(MainWindow::id);

        std::int32_t exitCode = 1;
        try {
            exitCode = runProgram();
        } catch (const HeadlessStall& stall) {
            FAIL() << "seed " << seed << ": " << stall.what();
        }
        ASSERT_EQ(exitCode, 0) << "seed " << seed;
        EXPECT_TRUE(user().messageBoxes().empty()) << "seed " << seed;
        int verdicts = 0;
        for (const std::string& request : user().requests())
            verdicts += request == "create CorrectWindow" || request == "create WrongWindow";
        EXPECT_EQ(drill::rightCount + drill::wrongCount, verdicts) << "seed " << seed << ": one count per verdict shown";
        EXPECT_EQ(heap.liveBlocks(), 0) << "seed " << seed;
        allVerdicts += verdicts;
    }
    // The sessions must reach the verdict windows often, or they prove little.
    EXPECT_GT(allVerdicts, 200);
    std::cout << "verdicts shown over all sessions: " << allVerdicts << "\n";
}

}  // namespace
