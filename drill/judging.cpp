// Judging and the routines of the secondary windows.
#include "drill/judging.h"

#include <cstdint>

#include "drill/boxes.h"
#include "drill/drill_state.h"
#include "drill/problem_generator.h"
#include "drill/window_ids.h"
#include "runtime/values/integer_conversion.h"
#include "runtime/values/text_operations.h"

namespace drill {
namespace {

// The problem followed by its result, e.g. 12+7=19 or 9-12=-3.
Text expectedText() { return concatTexts(problemText, intToText(correctAnswer)); }

bool answerIsRight() {
    Text expected = expectedText();
    Text answer = readContent(MainWindow::编辑框1);
    const bool right = compareTexts(answer, expected) == 0;
    releaseText(answer);
    releaseText(expected);
    return right;
}

// A counter never traps, even after more presses than anyone makes.
void count(std::int32_t& counter) { counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u); }

void writeCount(ElementRef box, std::int32_t counter) {
    Text digits = intToText(counter);
    writeContent(box, digits);
    releaseText(digits);
}

}  // namespace

void judge() {
    // Two separate checks on fresh reads; the modal verdict keeps 编辑框1 from changing in
    // between, so exactly one of them counts.
    if (answerIsRight()) {
        count(rightCount);
        loadWindow(CorrectWindow::id, std::nullopt, true);
    }
    if (!answerIsRight()) {
        count(wrongCount);
        loadWindow(WrongWindow::id, std::nullopt, true);
    }
    writeCount(MainWindow::编辑框2, rightCount);
    writeCount(MainWindow::编辑框3, wrongCount);

    // Each comparison sees the operator as it is at that moment; the command that runs sets it
    // to its own symbol, so exactly one runs, and none before any operation was chosen.
    if (compareTexts(currentOperator, plusSymbol) == 0) addition();
    if (compareTexts(currentOperator, minusSymbol) == 0) subtraction();
    if (compareTexts(currentOperator, timesSymbol) == 0) multiplication();
    if (compareTexts(currentOperator, divideSymbol) == 0) division();
}

void wrongAnswerDisplay() {
    Text expected = expectedText();
    writeContent(WrongWindow::编辑框1, expected);
    releaseText(expected);
}

void closeRightAnswerWindow() { destroyWindow({CorrectWindow::id}); }
void closeWrongAnswerWindow() { destroyWindow({WrongWindow::id}); }
void closeAboutWindow() { destroyWindow({AboutWindow::id}); }

void about() { loadWindow(AboutWindow::id, std::nullopt, true); }

}  // namespace drill
