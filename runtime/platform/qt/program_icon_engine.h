// The program icon as Qt asks for it: each size is made from the program's own pixels when a
// window takes the icon, and none is kept, so the icon costs no memory of its own between windows.
#pragma once

#include <QIcon>

#include <vector>

#include "runtime/platform/qt/program_icon.h"

QIcon programIconOf(std::vector<IconImage> images);
