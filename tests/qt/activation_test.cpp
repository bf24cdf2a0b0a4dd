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
#include <string>
#include <vector>

#include "runtime/platform/port.h"
#include "runtime/definitions/definitions.h"

namespace {

class Recorder final : public PortEvents {
public:
    std::vector<std::string> log;
    void clicked(NativeHandle) override {}
    void menuCommand(NativeHandle, std::int32_t) override {}
    void activationChanged(NativeHandle window, bool active) override {
        log.push_back((active ? "activated " : "deactivated ") + std::to_string(window));
    }
    void gotFocus(NativeHandle) override {}
    void lostFocus(NativeHandle) override {}
    void contentChanged(NativeHandle) override {}
    bool keyPressed(NativeHandle, KeyStroke) override { return false; }
    void closeRequested(NativeHandle) override {}
    void destroyed(NativeHandle) override {}
    void moved(NativeHandle) override {}
    void resized(NativeHandle) override {}
    void posted(NativeHandle, std::uintptr_t) override {}
};

struct Fixture {
    Port& port = platformPort();
    Recorder recorder;
    NativeHandle window = 0;
    std::string activated;

    Fixture() {
        port.setEventSink(&recorder);
        const auto definitions = programWindowDefinitions();
        const WindowDefinition& main = *std::find_if(definitions.begin(), definitions.end(), [](const WindowDefinition& d) {
            return std::string_view(d.name) == "MainWindow";
        });
        window = port.createWindow({&main, 100, 100, port.createHiddenOwner(), 0, menuTree(main.menu)});
        activated = "activated " + std::to_string(window);
    }
    bool reported() const { return std::count(recorder.log.begin(), recorder.log.end(), activated) == 1; }
};

TEST(Activation, GrantedIsReportedBeforeShowReturns) {
    Fixture f;
    f.port.showWindow(f.window, ShowCommand::show);
    EXPECT_TRUE(f.reported());
    EXPECT_EQ(f.port.active(), f.window);
}

TEST(Activation, RefusedIsNotReportedAndALateGrantIs) {
    Fixture f;
    f.port.showWindow(f.window, ShowCommand::show);
    EXPECT_FALSE(f.reported()) << "reported, though the window manager refused";
    EXPECT_EQ(f.port.active(), NativeHandle{0});

    // The window manager gives the focus after all, as when the user clicks the window.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QWidget* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) shown = widget;
    ASSERT_NE(shown, nullptr);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(shown->winId()), XCB_CURRENT_TIME);
    xcb_flush(c);
    QElapsedTimer waited;
    waited.start();
    while (!f.reported() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(f.reported()) << "a late grant went unreported";
    EXPECT_EQ(f.port.active(), f.window);
    xcb_disconnect(c);
}

}  // namespace
