// The port on Qt 6 Widgets under X11: real windows and controls, input taken at each QWindow
// before Qt's own handling, and the runtime's message queue (posted messages and the quit
// request) kept here, with Qt's event processing as the wait. Texts are converted from and to
// GBK at this boundary.
//
// Laid out like every port: qt_startup.cpp (the port's start and end), qt_creation.cpp (windows
// and controls from the runtime's records, and what they hold), qt_events.cpp (input, activation
// and focus, the message queue), qt_drawing.cpp (painting; the widgets paint themselves in
// widgets.cpp). This header holds what they share.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QProxyStyle>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/error_box_guard.h"
#include "runtime/platform/gbk_codec.h"
#include "runtime/platform/port.h"
#include "runtime/platform/program_messages.h"
#include "runtime/platform/window_management.h"
#include "runtime/platform/qt/program_icon.h"

class QMenuBar;

namespace qt_port {

inline QString qtText(std::string_view gbk) { return QString::fromStdU16String(utf16FromGbk(gbk)); }
// A definition's text, which may be absent: empty then.
inline QString qtText(const char* gbk) { return gbk ? qtText(std::string_view(gbk)) : QString(); }

// Fusion, with the icon a menu bar shows when its items do not fit drawn here: looking Fusion's
// up loads every image format plugin at the first menu bar.
class ProgramStyle final : public QProxyStyle {
public:
    ProgramStyle();
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};

// Where a window goes, kept until its frame is known.
struct Placement {
    QRect outer;           // the definition's place and outer size
    int cornerEllipse = 0;  // rounded corners' ellipse; 0 for a rectangle
    bool framed = false;    // the window manager was asked for the frame's extents
    bool centred = false;   // centred on the screen by the definition's outer size
    WindowBorder border = WindowBorder::fixed;  // the frame Windows would give it
};

struct Element {
    QPointer<QWidget> widget;
    NativeHandle window = 0;  // the top-level window; itself for a window
    std::optional<Placement> placement;  // windows not yet placed
    // The frame the window manager said it adds, in Qt's pixels: until Qt learns it too (a moment
    // after mapping), Qt's own frame geometry is the client's.
    QMargins frame;
};

class QtPort final : public Port, public QObject, public QAbstractNativeEventFilter {
public:
    void setIcon(std::span<const IconImage> images);

    void setEventSink(PortEvents* sink) override;
    void enterProgramFolder() override;
    NativeHandle createHiddenOwner() override;
    void setLargestWindow(ScreenSize) override;
    ScreenSize screenSize() override;

    static QPoint primaryOrigin();

    NativeHandle createWindow(const WindowCreation& creation) override;
    NativeHandle createControl(NativeHandle window, const ControlRecord& record) override;
    void showWindow(NativeHandle handle, ShowCommand command) override;
    void destroyWindow(NativeHandle handle) override;
    bool windowExists(NativeHandle handle) override;
    bool isMinimized(NativeHandle handle) override;
    bool isVisible(NativeHandle handle) override;
    bool isEnabled(NativeHandle handle) override;
    void enableWindow(NativeHandle handle, bool enabled) override;
    void activateWindow(NativeHandle handle) override;
    NativeHandle active() override;
    void repaint(NativeHandle handle) override;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureApplication();

    QMenuBar* buildMenu(QWidget* window, const std::vector<MenuNode>& items, NativeHandle handle);
    void addMenuItems(QWidget* into, const std::vector<MenuNode>& items, NativeHandle handle);
    void place(NativeHandle handle);

    void wakeCaret();

    NativeHandle add(QWidget* w, NativeHandle window);
    QWidget* widget(NativeHandle handle);
    NativeHandle windowOfNative(QWindow* native);

    void geometryChanged(QObject* watched, QEvent::Type type);
    void followInputFocus();
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;
    void awaitActivation(NativeHandle handle);
    void releaseHeldInput();
    bool takesInput(NativeHandle handle);

    static constexpr int activationWaitMs = 300;  // a granting window manager answers within milliseconds
    PortEvents* sink_ = nullptr;
    std::map<NativeHandle, Element> elements_;
    std::map<const QObject*, NativeHandle> byWidget_;
    NativeHandle nextHandle_ = 1;
    WindowManagement windows_;
    ProgramMessages messages_;
    struct HeldInput {
        QPointer<QWindow> window;
        std::unique_ptr<QEvent> event;
    };
    std::deque<HeldInput> held_;  // the user's input behind the program's messages
    QEvent* releasing_ = nullptr;  // the held input now delivered
    ErrorBoxGuard errorBox_;
    bool focusCheckQueued_ = false;
    NativeHandle awaiting_ = 0;  // the window whose activation is being awaited
    std::vector<IconImage> icon_;
    QTimer caretRest_;   // runs out after five seconds without input
    int blinkTime_ = 0;  // the desktop's caret blink time
};

// qt_startup.cpp
QtPort& thePort();

}  // namespace qt_port
