// What each port's conformance program provides: its port, a user who acts on it, and its name.
#pragma once

#include "tests/conformance/runner.h"

namespace conformance {

struct PortUnderTest {
    Port& port;
    User& user;
    const char* name;
};
PortUnderTest portUnderTest();

}  // namespace conformance
