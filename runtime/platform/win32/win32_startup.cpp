// The Win32 port's start and end: the notifications' receiver, the program's folder, the screen,
// the fatal error box and the end of the process.
#include <windows.h>

#include <string>

#include "runtime/platform/win32/dpi.h"
#include "runtime/platform/win32/text_codec.h"
#include "runtime/platform/win32/win32_port.h"

namespace win32_port {

void Win32Port::setEventSink(PortEvents* sink) { sink_ = sink; }

void Win32Port::enterProgramFolder() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    const auto slash = folder.rfind('\\');
    if (slash == std::string::npos) return;
    // "C:" alone would mean the drive's remembered folder: keep the root's backslash.
    folder.resize(slash == 2 && folder[1] == ':' ? slash + 1 : slash);
    SetCurrentDirectoryA(folder.c_str());
}

void Win32Port::setLargestWindow(ScreenSize) {}  // Windows chooses the display scale
// In 96-dpi pixels, like every size the runtime knows.
ScreenSize Win32Port::screenSize() {
    const int dpi = systemDpi();
    return {unscaled(GetSystemMetrics(SM_CXSCREEN), dpi), unscaled(GetSystemMetrics(SM_CYSCREEN), dpi)};
}

// Converted on the stack: the report may come because the heap has nothing left.
void Win32Port::showErrorBox(std::string_view caption, std::string_view text) {
    wchar_t wideCaption[64], wideText[1024];
    wideFromGbkInto(caption, wideCaption);
    wideFromGbkInto(text, wideText);
    MessageBoxW(nullptr, wideText, wideCaption, MB_OK | MB_ICONERROR);
}
[[noreturn]] void Win32Port::exitProcess(std::int32_t exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

Win32Port& thePort() {
    static Win32Port port;
    return port;
}

}  // namespace win32_port

Port& platformPort() { return win32_port::thePort(); }
