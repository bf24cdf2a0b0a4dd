// The headless window system: the port's start, the reset between tests, the error box and the end.
#include "runtime/platform/headless/headless_port.h"

#include <algorithm>
#include <utility>

HeadlessPort& headlessPort() {
    static HeadlessPort port;
    return port;
}

Port& platformPort() { return headlessPort(); }

HeadlessPort::HeadlessPort() {
    boxes_.reserve(4);  // room for the boxes of a run, made before any runs out
    logFocusMoves();
}

void HeadlessPort::logFocusMoves() {
    windows_.onFocusMoving([this](NativeHandle handle) { request("focus " + nameOf(handle)); });
}

void HeadlessPort::reset(ScreenSize screen) {
    PortEvents* sink = sink_;
    *this = HeadlessPort();
    logFocusMoves();  // the fresh port's hook names that temporary
    setEventSink(sink);
    screen_ = screen;
}

void HeadlessPort::showErrorBox(std::string_view caption, std::string_view text) {
    MessageBoxRecord& record = boxes_.emplace_back();
    record.captionLength = caption.copy(record.captionBytes, sizeof record.captionBytes);
    record.textLength = text.copy(record.textBytes, sizeof record.textBytes);
    const std::size_t box = boxes_.size() - 1;
    // The box runs its own loop: the windows are still served until the user answers.
    while (!boxes_[box].answered) {
        countStep();
        if (!dispatchNext()) throw HeadlessStall("an error box waits for an answer the test never gives");
    }
}

void HeadlessPort::exitProcess(std::int32_t exitCode) { throw HeadlessExit{exitCode}; }
