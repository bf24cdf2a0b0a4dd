// A libFuzzer target: the input is a user's session with the whole program (drill, window
// definitions, runtime) on the headless window system. Each pair of bytes is one action (the first
// byte chooses what, the second how); at most maxActions actions, then the user closes whatever
// is open and MainWindow last. After every action the invariants below are checked; a broken one,
// a stall, an error box, a non-zero exit code or a text block left over aborts the run, which
// libFuzzer reports as a crash. Leaks are LeakSanitizer's, per input.
//
// Actions are queued one at a time by a check step that runs in the program's own event loop, so
// each is chosen knowing what is open (tests/support/session_actions has the table).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "drill/drill_state.h"
#include "drill/window_ids.h"
#include "runtime/values/random.h"
#include "runtime/window_layer/runtime_state.h"
#include "tests/support/headless_program.h"
#include "tests/support/session_actions.h"
#include "tests/support/test_heap.h"

namespace {

constexpr std::size_t maxActions = 200;

bool isModalKind(WindowId id) { return id == CorrectWindow::id || id == WrongWindow::id || id == AboutWindow::id; }

struct Session {
    const std::uint8_t* data = nullptr;
    std::size_t actions = 0;
    std::vector<std::string> log;  // what was done, for the report of a finding
    std::uint32_t clock = 0;       // milliseconds of the session, advanced by every action
};
Session session;
bool trace = false;

[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "\n=== session fuzzer: %s\n=== after these actions:\n", what.c_str());
    for (std::size_t i = 0; i < session.log.size(); ++i) std::fprintf(stderr, "  %3zu %s\n", i, session.log[i].c_str());
    std::abort();
}

// The clock behind the drill's seeding: every seed is the session's clock, whatever the seed
// counter the earlier inputs of the process left, so an input always plays the same problems.
std::uint32_t seedCounter = 0;  // follows the one in random.cpp, which only seedRandom() moves
std::uint32_t sessionTicks() {
    const std::uint32_t seed = 1000 + session.clock;
    const std::uint32_t tick = seed - seedCounter;  // seedRandom adds the counter back
    seedCounter += (seed & 0xFF) + 100;
    return tick;
}

void checkInvariants() {
    const HeadlessPort& port = headlessPort();
    const RuntimeState& s = runtimeState();
    if (!port.messageBoxes().empty())
        finding("an error box: " + std::string(port.messageBoxes().front().caption()) + " / " +
                std::string(port.messageBoxes().front().text()));

    // Each judge press counts exactly once, in the counter of the verdict it shows, and writes
    // both counter boxes once.
    if (const std::string fault = countingFault(); !fault.empty()) finding(fault);

    int open = 0, holding = 0;
    std::optional<WindowId> openWindow;
    for (const LoadedWindow& window : s.loaded) {
        if (isModalKind(window.id)) {
            ++open;
            openWindow = window.id;
        }
        holding += window.holdsModalState;
    }
    // The program opens its modal windows only from MainWindow, which each disables: never two.
    if (open > 1) finding(std::to_string(open) + " modal windows open at once");
    // One modal wait per open modal window, and none without one.
    if (holding != open)
        finding(std::to_string(holding) + " windows hold modal state with " + std::to_string(open) + " modal windows open");
    if (s.modalWindow != openWindow)
        finding("modalWindow is " + (s.modalWindow ? std::to_string(*s.modalWindow) : std::string("unset")) +
                " with " + (openWindow ? "window " + std::to_string(*openWindow) : std::string("no modal window")) + " open");
    // While a modal window is open every other window is disabled; without one, all are enabled.
    for (const WindowView& view : port.windows()) {
        if (openWindow && view.id != *openWindow && view.enabled)
            finding("window " + std::to_string(view.id) + " is enabled while modal window " + std::to_string(*openWindow) +
                    " is open");
        if (!openWindow && !view.enabled) finding("window " + std::to_string(view.id) + " is disabled with no modal window open");
    }
}

// Queues the action the two bytes stand for.
void queueAction(std::uint8_t what, std::uint8_t how) {
    session.clock += 1 + how * 13u;
    session.log.push_back(queueSessionAction(what, how));
}

void queueStep(std::size_t action);

void queueClosing() {
    HeadlessPort& user = headlessPort();
    for (int i = 0; i < 3; ++i) {
        user.activateFromOutside(MainWindow::id);
        user.then(checkInvariants);
        user.pressKey(Key::escape);
        user.then(checkInvariants);
    }
    user.pressCloseBox(MainWindow::id);
    user.then(checkInvariants);
    session.log.push_back("closing: activate MainWindow and Esc, three times, then its close box");
}

// Checks what the previous action left, then queues the next action and the step after it.
void queueStep(std::size_t action) {
    headlessPort().then([action] {
        checkInvariants();
        if (runtimeState().loaded.empty()) return;  // the session ended: no window takes input
        if (action == session.actions) {
            queueClosing();
            return;
        }
        queueAction(session.data[2 * action], session.data[2 * action + 1]);
        queueStep(action + 1);
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    replaceTickSource(sessionTicks);
    // QUENVO_FUZZ_TRACE=1 prints the actions of every input run, to follow a corpus file.
    trace = std::getenv("QUENVO_FUZZ_TRACE") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CountingTextHeap heap;
    resetProgram();
    session = Session{};
    session.data = data;
    session.actions = std::min(size / 2, maxActions);
    queueStep(0);

    std::int32_t exitCode = -1;
    try {
        exitCode = runProgram();
    } catch (const HeadlessStall& stall) {
        finding(std::string("stall: ") + stall.what());
    }
    checkInvariants();
    if (exitCode != 0) finding("exit code " + std::to_string(exitCode));
    if (!runtimeState().loaded.empty()) finding("windows still loaded after the exit");
    if (heap.liveBlocks() != 0) finding(std::to_string(heap.liveBlocks()) + " text blocks not released at the exit");
    if (trace) {
        for (std::size_t i = 0; i < session.log.size(); ++i) std::fprintf(stderr, "  %3zu %s\n", i, session.log[i].c_str());
        std::fprintf(stderr, "right %d, wrong %d\n", drill::rightCount, drill::wrongCount);
    }
    session = Session{};
    return 0;
}
