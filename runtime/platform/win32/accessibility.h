// What Narrator, NVDA and other screen readers are told of the port's own windows and controls,
// where the system's standard object would say too little: a painted label is static text, a
// picture box a graphic called by what it shows, an edit box has a name no caption gives it, a
// window without a title is a dialog called by its message, and every window's controls are
// reached by walking it.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

struct AccessibleIdentity {
    LONG role = 0;      // a ROLE_SYSTEM_ value in place of the standard object's; 0 keeps that
    std::wstring name;  // in place of the standard object's, when a role is given or not empty
    bool replaces() const { return role != 0 || !name.empty(); }
};

// What the wrapper needs of oleacc, ole32 and oleaut32, found at run time rather than imported:
// only a screen reader asks for it, and most sessions have none, so nobody else loads those DLLs.
struct AccessibilityFunctions {
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&CoInitializeEx) coInitializeEx = nullptr;
    decltype(&SysAllocStringLen) sysAllocStringLen = nullptr;
    decltype(&AccessibleObjectFromWindow) accessibleObjectFromWindow = nullptr;  // the controls, as children
    bool complete() const {
        return createStdAccessibleObject && lresultFromObject && coInitializeEx && sysAllocStringLen && accessibleObjectFromWindow;
    }
};

// A DLL of Windows' own, from the system folder only: never the program's folder or the current
// one, where a file of the same name could stand. With the search flag where Windows knows it,
// else (Windows 7 and older without its loader update) by the system folder's full path.
HMODULE loadSystemLibrary(const wchar_t* name, bool useSearchFlag = true);

// The functions, looked up on the first call, found or not, and kept for the process.
const AccessibilityFunctions& systemAccessibilityFunctions();

// The answer to WM_GETOBJECT: for the client area, the system's standard object of the window
// wearing that identity (an empty one changes nothing of it) and with the window's controls as
// its children; 0 for other objects, or when no object can be made or a function is missing, so
// the window answers as it would without the wrapper. The functions are looked up only for a
// question the wrapper answers.
LRESULT accessibleObjectAnswer(HWND hwnd, WPARAM wParam, LPARAM lParam, const AccessibleIdentity& identity);
LRESULT accessibleObjectAnswer(HWND hwnd, WPARAM wParam, LPARAM lParam, const AccessibleIdentity& identity,
                               const AccessibilityFunctions& functions);
