// The routes from what the window system reports to the program's routines.
#pragma once

#include "runtime/platform/port.h"

PortEvents& runtimeRoutes();
