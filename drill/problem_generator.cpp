// The four operation commands. They differ only in symbol, arithmetic and the subtraction's
// stopping rule, so one routine poses the problem for all of them.
#include "drill/problem_generator.h"

#include "drill/boxes.h"
#include "drill/drill_state.h"
#include "drill/window_ids.h"
#include "runtime/values/integer_conversion.h"
#include "runtime/values/number_reading.h"
#include "runtime/values/random.h"
#include "runtime/values/text_operations.h"

namespace drill {
namespace {

struct Operation {
    const Text& symbol;
    double (*apply)(double first, double second);
    bool stopOnceFirstIsLarger;  // keeps subtraction results from going negative
};

std::int32_t readBound(ElementRef box) {
    Text content = readContent(box);
    const std::int32_t bound = toInt32(textToNumber(content));
    releaseText(content);
    return bound;
}

void poseProblem(const Operation& operation) {
    seedRandom();
    lowerBound = readBound(MainWindow::编辑框4);
    upperBound = readBound(MainWindow::编辑框5);
    currentOperator = Text::constant(operation.symbol.bytes());

    // Always 1000 passes of two draws each, so the same seed gives the same problem everywhere.
    for (int pass = 0; pass < 1000; ++pass) {
        firstOperand = randomInRange(lowerBound, upperBound);
        secondOperand = randomInRange(lowerBound, upperBound);
        // Exact in double for + and -; × and ÷ round once. Overflow wraps, ÷0 gives 0.
        correctAnswer = toInt32(operation.apply(firstOperand, secondOperand));
        if (operation.stopOnceFirstIsLarger && firstOperand > secondOperand) break;
    }

    problemText = concatTexts(intToText(firstOperand), operation.symbol, intToText(secondOperand), equalsSign);
    writeContent(MainWindow::编辑框1, problemText);
    writeControlProperty(MainWindow::编辑框1, PropertyCode::selectionStart, -1, -1);  // caret at the end
    setFocus(MainWindow::编辑框1);
}

}  // namespace

void addition() { poseProblem({plusSymbol, [](double a, double b) { return a + b; }, false}); }
void subtraction() { poseProblem({minusSymbol, [](double a, double b) { return a - b; }, true}); }
void multiplication() { poseProblem({timesSymbol, [](double a, double b) { return a * b; }, false}); }
void division() { poseProblem({divideSymbol, [](double a, double b) { return a / b; }, false}); }

}  // namespace drill
