// A sink for the window system's notifications that lets them all pass unheard: a test derives from
// it and overrides only what it records.
#pragma once

#include "runtime/platform/port.h"

class IgnoringPortEvents : public PortEvents {
public:
    void clicked(NativeHandle) override {}
    void menuCommand(NativeHandle, std::int32_t) override {}
    void activationChanged(NativeHandle, bool) override {}
    void gotFocus(NativeHandle) override {}
    void lostFocus(NativeHandle) override {}
    void contentChanged(NativeHandle) override {}
    bool keyPressed(NativeHandle, KeyStroke) override { return false; }
    void closeRequested(NativeHandle) override {}
    void destroyed(NativeHandle) override {}
    void placed(NativeHandle, WindowGeometry) override {}
    void moved(NativeHandle, WindowGeometry) override {}
    void resized(NativeHandle, WindowGeometry) override {}
    void posted(NativeHandle, std::uintptr_t) override {}

protected:
    ~IgnoringPortEvents() = default;
};
