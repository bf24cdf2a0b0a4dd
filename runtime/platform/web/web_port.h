// The port on the browser's page: each top-level window an element on a page that stands for the
// screen, its controls real <input> and <button> elements, labels and pictures painted on
// canvases. Win32's window management is imitated by WindowManagement; the user's input is queued
// by the page and taken here one message at a time, and waiting for it sleeps through ASYNCIFY,
// so a modal loop nested in a routine never blocks the page. Texts are converted from and to GBK
// at this boundary.
//
// Laid out like every port: web_startup.cpp (the port's start and end), web_creation.cpp (windows
// and controls from the runtime's records, and what they hold), web_events.cpp (the page's input
// messages, activation and focus, the message queue), web_drawing.cpp (the display scale and what
// is painted at the screen's pixels). This header holds what they share.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/error_box_guard.h"
#include "runtime/platform/gbk_codec.h"
#include "runtime/platform/port.h"
#include "runtime/platform/program_messages.h"
#include "runtime/platform/web/dom.h"
#include "runtime/platform/window_management.h"

namespace web_port {

inline std::u16string utf16(std::string_view gbk) { return utf16FromGbk(gbk); }
inline std::u16string utf16(const char* gbk) { return gbk ? utf16FromGbk(gbk) : std::u16string(); }

inline int rgb(Colour colour) { return colour.red << 16 | colour.green << 8 | colour.blue; }
// Absent: Windows' dialog face.
inline int rgb(const DefaultableColour& colour) { return colour ? rgb(*colour) : 0xF0F0F0; }

class WebPort final : public Port {
public:
    void setEventSink(PortEvents* sink) override;
    void enterProgramFolder() override;
    NativeHandle createHiddenOwner() override;
    void setLargestWindow(ScreenSize outerSize) override;
    ScreenSize screenSize() override;

    NativeHandle createWindow(const WindowCreation& creation) override;
    NativeHandle createControl(NativeHandle window, const ControlRecord& record) override;
    void showWindow(NativeHandle handle, ShowCommand command) override;
    void destroyWindow(NativeHandle handle) override;
    bool windowExists(NativeHandle handle) override;
    bool isMinimized(NativeHandle) override;
    bool isVisible(NativeHandle handle) override;
    bool isEnabled(NativeHandle handle) override;
    void enableWindow(NativeHandle handle, bool enabled) override;
    void activateWindow(NativeHandle handle) override;
    NativeHandle active() override;
    void repaint(NativeHandle) override;

    void setFocus(NativeHandle handle) override;
    NativeHandle focus() override;
    std::string controlText(NativeHandle handle) override;
    void setControlText(NativeHandle handle, std::string_view text) override;
    Selection selection(NativeHandle handle) override;
    void setSelection(NativeHandle handle, Selection selection) override;

    void post(NativeHandle window, std::uintptr_t payload) override;
    void postQuit(std::int32_t exitCode) override;
    NextMessage peekMessage() override;
    void waitForMessage() override;
    std::optional<std::int32_t> takeAndDispatchMessage() override;

    void showErrorBox(std::string_view caption, std::string_view text) override;
    [[noreturn]] void exitProcess(std::int32_t exitCode) override;

private:
    struct Element {
        NativeHandle window = 0;  // the top-level window; itself for a window
        bool shown = false;       // has an element on the page (the hidden owner has none)
        int width = 0, height = 0;  // a window's outer size
    };
    // What is painted at the screen's pixels, kept to paint it again at another scale: the
    // pictures' bytes stay in the program's definitions.
    struct PictureSource {
        std::span<const unsigned char> bytes;
        int background = 0;
        bool animate = false, tiled = false;
    };
    struct LabelLook {
        std::vector<Colour> gradient;
        VerticalAlignment vertical{};
        int height = 0;
        bool sunken = false, dropShadow = false, wordWrap = false;
    };

    void start();
    void keepWindowsInView();
    void rescale();
    void paintBackground(NativeHandle window, const PictureSource& source);
    void paintPictureBox(NativeHandle box, const PictureSource& source);
    void addMenuItems(NativeHandle window, const std::vector<MenuNode>& items, int parent, int& nextId);
    void paintLabel(NativeHandle handle, const LabelLook& look);
    static std::u16string pageText(NativeHandle handle);
    static std::vector<std::int32_t> textOffsets(NativeHandle handle);
    void dispatch(DomMessage kind, const std::int32_t* fields);
    void stack();

    PortEvents* sink_ = nullptr;
    WindowManagement windows_;
    std::map<NativeHandle, Element> elements_;
    std::map<NativeHandle, WindowGeometry> geometry_;
    std::map<NativeHandle, PictureSource> backgrounds_, pictures_;
    std::map<NativeHandle, LabelLook> labels_;
    NativeHandle nextHandle_ = 1;
    ProgramMessages messages_;
    bool started_ = false;
    ErrorBoxGuard errorBox_;
    double ratio_ = 0;      // none yet: the first rescale() sets it
    ScreenSize largest_;    // the largest window's outer size
};

}  // namespace web_port
