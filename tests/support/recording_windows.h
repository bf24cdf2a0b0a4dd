// A recording stand-in for the window, life-cycle and fatal-error services, for testing the drill
// without any window system: a box per control holding text and selection, modal loads that run
// what the test says the user does while the window is open, and a log of every call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/window_layer/life_cycle.h"
#include "runtime/definitions/references.h"

// What reportRuntimeError throws here, so a test can see the report and carry on.
struct FatalReport {
    std::string message;
    std::int32_t code;
};

struct RecordedBox {
    std::string text;
    std::int32_t selectionStart = 0;
    std::int32_t selectionLength = 0;
};

class RecordingWindows {
public:
    static RecordingWindows& instance();

    void reset();  // nothing loaded, nothing logged, nothing scripted

    // Runs inside a modal load of the window, as the user acting while it is open. Without one a
    // modal load fails the test, since its wait would never end.
    void whileOpen(WindowId window, std::function<void()> userAction);
    // Runs inside runMessageLoop, as the user's whole session.
    void duringMessageLoop(std::function<void()> session);

    bool isLoaded(WindowId window) const { return loaded_.count(window) != 0; }
    RecordedBox& box(ElementRef control);
    std::vector<std::string> takeLog();  // the calls so far, then forgets them

    // The routine registered with registerExitCleanup, and the rounding mode and trapped
    // exceptions at the moment it was registered.
    Routine exitCleanup = nullptr;
    int roundingAtRegistration = -1;
    double productAtRegistration = 0;  // 2147483647², rounded by whichever unit does doubles
    int trapsAtRegistration = -1;
    // The control registers themselves, read on x86 (both units do doubles somewhere).
    unsigned x87ControlAtRegistration = 0;
    unsigned mxcsrAtRegistration = 0;

    // Called by the service stand-ins.
    void log(std::string entry) { log_.push_back(std::move(entry)); }
    bool load(WindowId window, bool modal);
    void destroy(ElementRef target);
    void requireLoaded(WindowId window) const;
    void runMessageLoop();

private:
    void open(WindowId window);
    void carryOutDestroyRequests();

    std::set<WindowId> loaded_;
    std::map<std::pair<WindowId, ElementId>, RecordedBox> boxes_;
    std::map<WindowId, std::function<void()>> whileOpen_;
    std::function<void()> session_;
    std::vector<WindowId> destroyRequests_;
    std::vector<std::string> log_;
};

// "MainWindow.编辑框1" and the like, as the log names elements.
std::string elementName(ElementRef element);
