// The scenario's log: the shared test windows note their events in it, and the runner the requests
// and notifications it sees.
#pragma once

#include "tests/conformance/scenarios.h"

namespace conformance {

Steps& log();

// Forgets the bound routines and the log, and points the windows' notes at the log.
void resetWindows();

}  // namespace conformance
