// Judging the answer, and the small routines of the verdict and about windows.
#pragma once

namespace drill {

// Checks 编辑框1 against the problem and its result, counts the answer, shows the verdict
// modally, refreshes the counters and poses the next problem of the same operation.
void judge();

// WrongWindow's activation routine: shows the problem with its correct result.
void wrongAnswerDisplay();

void closeRightAnswerWindow();
void closeWrongAnswerWindow();
void closeAboutWindow();

// The menu item "说明": the about window, modal.
void about();

}  // namespace drill
