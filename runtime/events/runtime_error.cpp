// The fatal error report.
#include "runtime/events/runtime_error.h"

#include <charconv>
#include <string>

#include "runtime/events/shutdown.h"
#include "runtime/windows/runtime_state.h"

std::string runtimeErrorText(std::string_view message, std::int32_t code) {
    std::string text = "运行时出错!\r\n\r\n";
    if (code != 0) {
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
        text += "错误代码：";
        text.append(digits, end);
        text += "\r\n\r\n";
    }
    if (!message.empty()) {
        text += "错误信息：";
        text += message;
        text += "\r\n";
    }
    return text;
}

void reportRuntimeError(std::string_view message, std::int32_t code) {
    RuntimeState& s = runtimeState();
    ++s.eventSuppression;  // for good: no routine runs from here on
    port().showErrorBox("错误", runtimeErrorText(message, code));
    s.exitCleanup = nullptr;  // the exit clean-up never runs after a fatal error
    shutdownRuntime(-1);
}
