// The Qt port's start and end: the application made when first needed, with its style, palette,
// translations, icon and filters; the program's folder, the screen, the fatal error box and the end
// of the process.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStyleHints>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "runtime/platform/qt/accessibility.h"
#include "runtime/platform/qt/program_icon_engine.h"
#include "runtime/platform/qt/qt_port.h"
#include "runtime/platform/qt/widgets.h"

namespace qt_port {

namespace {

// While the application starts: Qt's platform plugin, finding no X display, ends the process with
// abort() (a core dump) and says that reinstalling may help. The program says what it needs, in
// both its languages, and ends with 1 instead. Every other message goes on as it would.
QtMessageHandler qtMessages = nullptr;
void startUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (qtMessages) qtMessages(type, context, message);
        return;
    }
    const char* display = std::getenv("DISPLAY");
    display = display && *display ? display : "(DISPLAY 未设置 / not set)";
    std::fprintf(stderr,
                 "quenvo: 需要 X11 显示（或 Wayland 下的 XWayland），无法连接到显示 %s。\n"
                 "quenvo: needs an X11 display (or XWayland under Wayland); cannot connect to display %s.\n",
                 display, display);
    std::_Exit(1);
}

}  // namespace

void QtPort::setIcon(std::span<const IconImage> images) { icon_.assign(images.begin(), images.end()); }

void QtPort::setEventSink(PortEvents* sink) {
    sink_ = sink;
    windows_.setSink(sink);
}

void QtPort::enterProgramFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return;
    std::string folder(path, static_cast<std::size_t>(length));
    const auto slash = folder.rfind('/');
    if (slash == std::string::npos) return;
    folder.resize(slash == 0 ? 1 : slash);
    if (chdir(folder.c_str()) != 0) return;  // the program reads no files: the folder is a courtesy
}

void QtPort::setLargestWindow(ScreenSize) {}  // the desktop chooses the display scale
ScreenSize QtPort::screenSize() {
    ensureApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {screen->geometry().width(), screen->geometry().height()};
}

// The box is made of Qt widgets, which need the heap: when it has nothing left, the report
// goes to the standard error stream instead.
void QtPort::showErrorBox(std::string_view caption, std::string_view text) {
    errorBox_.show(text, [&] {
        ensureApplication();
        QMessageBox box(QMessageBox::Critical, qtText(caption), qtText(text), QMessageBox::Ok);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
    });
}
[[noreturn]] void QtPort::exitProcess(std::int32_t exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void QtPort::ensureApplication() {
    if (QApplication::instance()) return;
    // Windows are placed, shaped and activated by the program: X11, under XWayland on Wayland.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // The menu bar belongs to the window, whose outer size counts it. Without this Qt asks the
    // session bus for a global menu at the first menu bar, and starts a bus if none runs.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    static int argc = 1;
    static char name[] = "quenvo";
    static char* argv[] = {name, nullptr};
    // With no session bus (ssh -X, a bare X session) libdbus would start one for Qt's
    // accessibility bridge: a daemon that outlives the program and a file in the home folder.
    // No screen reader could be reached without a bus anyway; an address of no known kind
    // makes the bridge give up instead.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qtMessages = qInstallMessageHandler(startUpMessages);
    auto* application = new QApplication(argc, argv);
    qInstallMessageHandler(qtMessages);
    application->setQuitOnLastWindowClosed(false);
    // Qt's own texts (an edit box's context menu, the error box's button) in the user's
    // language, from Qt's translations; English where the locale asks for it or none is there.
    auto* translator = new QTranslator(application);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    installAccessibility();
    QApplication::setStyle(new ProgramStyle);
    // Fusion's own colours, whatever the desktop's palette: a dark one would put dark grey
    // buttons and menus on the program's pink and green windows.
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(fontOf(std::nullopt));
    // Every window shows the program icon: none has one of its own.
    QApplication::setWindowIcon(programIconOf(icon_));
    // Windows stops a caret's blinking after five seconds without input; the program then does
    // no work at all while nobody uses it.
    blinkTime_ = QGuiApplication::styleHints()->cursorFlashTime();
    caretRest_.setSingleShot(true);
    caretRest_.setInterval(5000);
    QObject::connect(&caretRest_, &QTimer::timeout, this,
                     [] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
    caretRest_.start();
    application->installNativeEventFilter(this);
}

QtPort& thePort() {
    static QtPort* port = new QtPort;  // never destroyed: the process ends through exitProcess()
    return *port;
}

}  // namespace qt_port

Port& platformPort() { return qt_port::thePort(); }

void setProgramIcon(std::span<const IconImage> images) { qt_port::thePort().setIcon(images); }
