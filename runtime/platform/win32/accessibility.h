// What Narrator, NVDA and other screen readers are told of the port's own windows and controls,
// where the system's standard object would say too little: a painted label is static text, a
// picture box a graphic called by what it shows, an edit box has a name no caption gives it, a
// window without a title is a dialog called by its message.
#pragma once

#include <windows.h>

#include <string>

struct AccessibleIdentity {
    LONG role = 0;      // a ROLE_SYSTEM_ value in place of the standard object's; 0 keeps that
    std::wstring name;  // in place of the standard object's, when a role is given or not empty
    bool replaces() const { return role != 0 || !name.empty(); }
};

// The answer to WM_GETOBJECT: for the client area, the system's standard object of the window
// wearing that identity; 0 for other objects, or when no object can be made, so the system's
// default answers.
LRESULT accessibleObjectAnswer(HWND hwnd, WPARAM wParam, LPARAM lParam, const AccessibleIdentity& identity);
