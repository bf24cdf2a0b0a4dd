// What each port's conformance program provides: its port, and a user who acts on it.
#pragma once

#include "tests/conformance/runner.h"

namespace conformance {

Port& portUnderTest();
User& portUser();
const char* portName();

}  // namespace conformance
