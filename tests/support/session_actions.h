// What a random user does to the whole program: one table of actions, shared by the random-sessions
// test and the session fuzzer. Each action is chosen by two bytes, the first what, the second how.
#pragma once

#include <cstdint>
#include <string>

// Queues the action on the headless port and says what it is. Esc, a close request to MainWindow
// and its close box end the session unless a modal window takes them, so they pass only when one
// is open or the second byte is rare (0xF0 or more): sessions go deep.
std::string queueSessionAction(std::uint8_t what, std::uint8_t how);

// One of the program's modal windows (a verdict or the about window) is loaded.
bool modalWindowOpen();

// What is wrong with the counts so far, or empty: each counter equals the number of verdict windows
// of its own kind shown, and each judge run wrote each counter box exactly once, after its verdict
// closed, the last time with its own counter.
std::string countingFault();
