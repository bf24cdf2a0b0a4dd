// Windows enters a 32-bit program's callbacks with the stack aligned to 4 bytes only, while code
// compiled with SSE keeps 16-byte values on it. The build realigns where a function needs it; a
// callback compiled as the port's are is entered here the way Windows may enter it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::uintptr_t pairAddress = 1;

LRESULT CALLBACK keepsAPairOfDoubles(HWND, UINT message, WPARAM, LPARAM) {
    alignas(16) volatile double pair[2] = {1.0, static_cast<double>(message)};
    pairAddress = reinterpret_cast<std::uintptr_t>(&pair[0]);
    return static_cast<LRESULT>(pair[0] + pair[1]);
}

#if defined(__i386__)
// Calls procedure(0, 7, 0, 0) with the stack 4 bytes past a 16-byte boundary on entry, where the
// compiler's own calls leave it 12 bytes past one.
LRESULT callWithStackOffBy8(WNDPROC procedure) {
    LRESULT result;
    asm volatile(
        "movl %%esp, %%edi\n\t"
        "andl $-16, %%esp\n\t"
        "subl $8, %%esp\n\t"
        "pushl $0\n\t"
        "pushl $0\n\t"
        "pushl $7\n\t"
        "pushl $0\n\t"
        "call *%1\n\t"  // the callee takes its four arguments off
        "movl %%edi, %%esp\n\t"
        : "=a"(result)
        : "r"(procedure)
        : "ecx", "edx", "edi", "memory", "cc");
    return result;
}

TEST(CallbackAlignment, SixteenByteLocalsStayAlignedWhenWindowsEntersOffBoundary) {
    EXPECT_EQ(callWithStackOffBy8(keepsAPairOfDoubles), 8);
    EXPECT_EQ(pairAddress % 16, 0u);
}
#endif

// The same through a real Windows callback, whatever alignment the system gives.
TEST(CallbackAlignment, SixteenByteLocalsStayAlignedInAWindowProcedure) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = keepsAPairOfDoubles;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuenvoAlignmentTest";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND window = CreateWindowW(L"QuenvoAlignmentTest", L"", WS_POPUP, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 1 + WM_APP);
    EXPECT_EQ(pairAddress % 16, 0u);
    DestroyWindow(window);
}

}  // namespace
