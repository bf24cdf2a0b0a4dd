// What a screen reader learns of the program's widgets through Qt's accessibility bridge (AT-SPI
// on Linux): the roles Qt cannot guess for widgets it does not know, and an application without
// the hidden owner window, which nobody ever sees.
#pragma once

// Once, after the application is made and before any window is.
void installAccessibility();
