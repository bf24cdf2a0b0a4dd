// The runtime hears of an activation once the window is really active: at once where it is
// granted (no window manager: the port gives the focus itself), not at all where the window manager
// refuses it, and when a late grant comes. Run on a display of its own, with no window manager or
// with one that refuses (silent_wm --refuse-activation), one test each.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "runtime/definitions/definitions.h"
#include "runtime/platform/port.h"
#include "tests/support/window_at.h"
#include "tests/support/ignoring_port_events.h"

namespace {

class Recorder final : public IgnoringPortEvents {
public:
    std::vector<std::string> log;
    void activationChanged(NativeHandle window, bool active) override {
        log.push_back((active ? "activated " : "deactivated ") + std::to_string(window));
    }
};

struct Fixture {
    Port& port = platformPort();
    Recorder recorder;
    NativeHandle owner = 0, window = 0;
    std::map<NativeHandle, QWidget*> widgets;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);

    Fixture() {
        port.setEventSink(&recorder);
        owner = port.createHiddenOwner();
        window = open("MainWindow", owner);
    }
    ~Fixture() {
        for (const auto& [handle, widget] : widgets) port.destroyWindow(handle);
        xcb_disconnect(x);
    }

    NativeHandle open(std::string_view name, NativeHandle by) {
        const auto definitions = programWindowDefinitions();
        const WindowDefinition& definition = *std::find_if(
            definitions.begin(), definitions.end(), [name](const WindowDefinition& d) { return std::string_view(d.name) == name; });
        const QWidgetList before = QApplication::topLevelWidgets();
        const NativeHandle handle =
            port.createWindow(windowAt(definition, by, 100, 100));
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (!before.contains(widget) && widget->windowType() != Qt::Popup) widgets[handle] = widget;  // not its menus
        return handle;
    }
    bool reported(NativeHandle handle) const {
        return std::count(recorder.log.begin(), recorder.log.end(), "activated " + std::to_string(handle)) >= 1;
    }
    // The window manager gives a window the focus after all, as when the user clicks it.
    void giveFocus(NativeHandle handle) {
        xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(widgets[handle]->winId()), XCB_CURRENT_TIME);
        xcb_flush(x);
    }
    void processEventsFor(int ms, NativeHandle until = 0) {
        QElapsedTimer waited;
        waited.start();
        while (!(until && reported(until)) && waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

TEST(Activation, GrantedIsReportedBeforeShowReturns) {
    Fixture f;
    f.port.showWindow(f.window, ShowCommand::show);
    EXPECT_TRUE(f.reported(f.window));
    EXPECT_EQ(f.port.active(), f.window);
}

TEST(Activation, RefusedIsNotReportedAndALateGrantIs) {
    Fixture f;
    f.port.showWindow(f.window, ShowCommand::show);
    // A report queued for a later turn of the event loop counts as much as one made at once.
    f.processEventsFor(1000, f.window);
    EXPECT_FALSE(f.reported(f.window)) << "reported, though the window manager refused";
    EXPECT_EQ(f.port.active(), NativeHandle{0});

    f.giveFocus(f.window);
    f.processEventsFor(5000, f.window);
    EXPECT_TRUE(f.reported(f.window)) << "a late grant went unreported";
    EXPECT_EQ(f.port.active(), f.window);
}

// The user clicks a disabled window while the window manager refuses the program's requests: the
// activation is handed to the enabled window once and stays with it, not asked for again and again.
TEST(Activation, RefusedFocusOnADisabledWindowIsHandedOnOnce) {
    Fixture f;
    f.port.showWindow(f.window, ShowCommand::show);
    f.giveFocus(f.window);
    f.processEventsFor(5000, f.window);
    ASSERT_EQ(f.port.active(), f.window);
    const NativeHandle about = f.open("AboutWindow", f.window);
    f.port.showWindow(about, ShowCommand::show);
    f.giveFocus(about);
    f.processEventsFor(5000, about);
    ASSERT_EQ(f.port.active(), about);
    f.port.enableWindow(f.window, false);

    f.giveFocus(f.window);
    f.processEventsFor(1000);
    EXPECT_EQ(f.port.active(), about);
}

}  // namespace
