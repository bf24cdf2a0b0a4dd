// The port on Qt 6 Widgets under X11: real windows and controls, input taken at each QWindow
// before Qt's own handling, and the runtime's message queue (posted messages and the quit
// request) kept here, with Qt's event processing as the wait. Texts are converted from and to
// GBK at this boundary.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QEventLoop>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleHints>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

#include "runtime/platform/error_box_guard.h"
#include "runtime/platform/port.h"
#include "runtime/platform/program_messages.h"
#include "runtime/platform/window_management.h"
#include "runtime/platform/windows_metrics.h"
#include "runtime/platform/qt/accessibility.h"
#include "runtime/platform/gbk_codec.h"
#include "runtime/platform/qt/program_icon.h"
#include "runtime/platform/qt/program_icon_engine.h"
#include "runtime/platform/qt/widgets.h"
#include "runtime/platform/qt/x11_window.h"

namespace {

QString qtText(std::string_view gbk) { return QString::fromStdU16String(utf16FromGbk(gbk)); }
// A definition's text, which may be absent: empty then.
QString qtText(const char* gbk) { return gbk ? qtText(std::string_view(gbk)) : QString(); }
// A label breaks its lines at CR LF; Qt at LF.
QString labelText(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
std::string gbkText(const QString& text) { return gbkFromUtf16(text.toStdU16String()); }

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

Key keyOf(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return Key::tab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::enter;
        case Qt::Key_Escape: return Key::escape;
        default: return Key::other;
    }
}

bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ShortcutOverride: return true;
        default: return false;
    }
}

// Fusion, with the icon a menu bar shows when its items do not fit drawn here: looking Fusion's
// up loads every image format plugin at the first menu bar.
class ProgramStyle final : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
            QPixmap chevrons(16, 16);
            chevrons.fill(Qt::transparent);
            QPainter painter(&chevrons);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(64, 64, 64), 1.5));
            for (int x : {4, 9}) painter.drawPolyline(QPolygonF({QPointF(x, 4), QPointF(x + 3.5, 8), QPointF(x, 12)}));
            if (icon == SP_ToolBarVerticalExtensionButton) chevrons = chevrons.transformed(QTransform().rotate(90));
            return QIcon(chevrons);
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

// Where a window goes, kept until its frame is known.
struct Placement {
    QRect outer;           // the definition's place and outer size
    int cornerEllipse = 0;  // rounded corners' ellipse; 0 for a rectangle
    bool framed = false;    // the window manager was asked for the frame's extents
    bool centred = false;   // centred on the screen by the definition's outer size
    WindowBorder border = WindowBorder::fixed;  // the frame Windows would give it
};

// The client area Windows gives a framed window of that outer size (the menu bar lies inside the
// client widget here): its definitions were laid out for Windows 10's frame. A window manager whose
// frame is as thin leaves the outer size as defined; a taller title bar makes the window grow, so
// that no control is cut off.
QSize windowsClientSize(QSize outer, WindowBorder border) {
    const WindowsClientSize client = windowsClientSizeOf(windowsFrameOf(border, false), outer.width(), outer.height());
    return {client.width, client.height};
}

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
    void setIcon(std::span<const IconImage> images) { icon_.assign(images.begin(), images.end()); }

    void setEventSink(PortEvents* sink) override {
        sink_ = sink;
        windows_.setSink(sink);
    }

    void enterProgramFolder() override {
        char path[4096];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0) return;
        std::string folder(path, static_cast<std::size_t>(length));
        const auto slash = folder.rfind('/');
        if (slash == std::string::npos) return;
        folder.resize(slash == 0 ? 1 : slash);
        if (chdir(folder.c_str()) != 0) return;  // the program reads no files: the folder is a courtesy
    }

    NativeHandle createHiddenOwner() override {
        ensureApplication();
        // Its X window is made only when it first owns one: most sessions start without a modal
        // window, and a window of the X server's is worth its round trips and icon at start-up.
        auto* owner = new HiddenOwner;
        const NativeHandle handle = add(owner, 0);
        elements_[handle].window = handle;
        windows_.addWindow(handle, 0);
        return handle;
    }

    void setLargestWindow(ScreenSize) override {}  // the desktop chooses the display scale
    ScreenSize screenSize() override {
        ensureApplication();
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return {};
        return {screen->geometry().width(), screen->geometry().height()};
    }

    // Windows counts screen positions from the primary monitor's top left; X from the top left of
    // all monitors together, where the primary may stand anywhere (at x 1920, right of another).
    static QPoint primaryOrigin() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().topLeft() : QPoint();
    }

    NativeHandle createWindow(const WindowCreation& creation) override {
        ensureApplication();
        QWidget* owner = creation.owner ? widget(creation.owner) : nullptr;
        Qt::WindowFlags flags = owner ? Qt::Dialog : Qt::Window;
        if (creation.border == WindowBorder::none) {
            flags |= Qt::FramelessWindowHint;
        } else {
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (creation.closeBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (creation.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
        }
        if (creation.alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;

        if (owner) owner->winId();  // the owned window names it as its transient-for window
        auto* window = new TopWindow(owner, flags);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setFocusPolicy(Qt::NoFocus);
        // Qt shows the program's name for an empty title; a space shows nothing.
        const QString title = qtText(creation.title);
        window->setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
        window->dialog = creation.accessible.role == WindowRole::dialog;
        window->setAccessibleName(qtText(creation.accessible.name));
        ClientArea* client = window->client;
        client->background = colourOf(creation.background);
        client->mode = creation.backgroundPicture.mode;
        if (!creation.backgroundPicture.picture.bytes.empty())
            client->decodeBeside(creation.backgroundPicture.picture.bytes);
        const NativeHandle handle = nextHandle_;
        window->menuBar = buildMenu(window, creation.menu, handle);

        // The definition's size is the outer one: the fixed size goes to the window manager first,
        // with the question what frame it will add; the controls are made while it answers.
        const int width = creation.width, height = creation.height;
        window->setFixedSize(width, height);
        const QPoint outerPlace = primaryOrigin() + QPoint(creation.left, creation.top);
        window->move(outerPlace);
        const WId id = window->winId();
        if (owner) setSkipTaskbar(id);  // a window kept off the taskbar has the hidden owner
        bool framed = false;
        if (creation.border != WindowBorder::none) {
            setFixedWindowFunctions(id, creation.minimizeBox);
            framed = askFrameExtents(id);
        }
        add(window, 0);
        windows_.addWindow(handle, creation.owner);
        Element& element = elements_[handle];
        element.window = handle;
        element.placement = Placement{QRect(outerPlace, QSize(width, height)), creation.cornerEllipse, framed,
                                      creation.centred, creation.border};
        if (!framed) place(handle);
        window->onCloseRequest = [this, handle] {
            if (sink_) sink_->closeRequested(handle);
        };
        window->windowHandle()->installEventFilter(this);
        window->installEventFilter(this);
        return handle;
    }

    NativeHandle createControl(NativeHandle window, const ControlRecord& record) override {
        auto* top = dynamic_cast<TopWindow*>(widget(window));
        if (!top) return 0;
        QWidget* parent = top->client;
        QWidget* made = nullptr;
        const Qt::Alignment horizontal = record.horizontal == HorizontalAlignment::centred ? Qt::AlignHCenter
                               : record.horizontal == HorizontalAlignment::right ? Qt::AlignRight
                                                                                  : Qt::AlignLeft;
        switch (record.kind) {
            case ControlKind::editBox: {
                auto* edit = new QLineEdit(parent);
                edit->setText(qtText(record.text));
                edit->setAlignment(horizontal);
                edit->setFrame(record.sunkenEdge);
                QPalette palette = edit->palette();
                palette.setColor(QPalette::Base, colourOf(record.background));
                palette.setColor(QPalette::Text, colourOf(record.textColour));
                edit->setPalette(palette);
                edit->setFont(fontOf(record.font));
                if (record.maxLength > 0) edit->setMaxLength(record.maxLength);
                edit->setReadOnly(record.input == InputMode::readOnly);
                if (record.input == InputMode::password) edit->setEchoMode(QLineEdit::Password);
                // An input method's keyboard (a tablet's on-screen one) opens on its digits.
                if (record.digitsKeyboard) edit->setInputMethodHints(Qt::ImhPreferNumbers);
                if (record.input == InputMode::numbersOnly)
                    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
                const NativeHandle handle = nextHandle_;
                QObject::connect(edit, &QLineEdit::textEdited, this, [this, handle] {
                    if (sink_) sink_->contentChanged(handle);
                });
                made = edit;
                break;
            }
            case ControlKind::button: {
                auto* button = new QPushButton(qtText(record.text), parent);
                // Never a default button: Enter is the runtime's business.
                button->setAutoDefault(false);
                button->setDefault(false);
                button->setFont(fontOf(record.font));
                const NativeHandle handle = nextHandle_;
                QObject::connect(button, &QPushButton::clicked, this, [this, handle] {
                    if (sink_) sink_->clicked(handle);
                });
                made = button;
                break;
            }
            case ControlKind::label: {
                auto* label = new LabelBox(parent);
                label->text = labelText(qtText(record.text));
                label->textColour = colourOf(record.textColour);
                label->background = colourOf(record.background);
                label->gradient = record.gradient;
                label->dropShadow = record.dropShadow;
                label->sunken = record.sunkenEdge;
                int alignment = horizontal.toInt();
                alignment |= record.vertical == VerticalAlignment::centred  ? Qt::AlignVCenter
                             : record.vertical == VerticalAlignment::bottom ? Qt::AlignBottom
                                                                            : Qt::AlignTop;
                if (record.wordWrap) alignment |= Qt::TextWordWrap;
                label->alignment = alignment;
                label->setFont(fontOf(record.font));
                made = label;
                break;
            }
            case ControlKind::pictureBox: {
                auto* box = new PictureBox(parent);
                box->background = colourOf(record.background);
                box->mode = record.picture.mode;
                box->sunken = record.sunkenEdge;
                box->picture = DecodedPicture::decode(record.picture.picture.bytes, box->background.rgb(), record.picture.animate);
                made = box;
                break;
            }
        }
        if (!made) return 0;
        made->setAccessibleName(qtText(record.accessibleName));
        made->setFocusPolicy(record.takesFocus ? Qt::StrongFocus : Qt::NoFocus);
        made->setGeometry(record.left, record.top, record.width, record.height);
        made->setEnabled(record.enabled);
        made->setVisible(record.visible);
        made->installEventFilter(this);
        const NativeHandle handle = add(made, window);
        windows_.addControl(handle, window, record.enabled);
        if (record.kind == ControlKind::editBox) setSelection(handle, {record.selectionStart, record.selectionLength});
        return handle;
    }

    void showWindow(NativeHandle handle, ShowCommand command) override {
        QWidget* window = widget(handle);
        if (!window) return;
        if (elements_[handle].placement) place(handle);
        windows_.setVisible(handle, true);
        switch (command) {
            case ShowCommand::showMinimized: window->showMinimized(); return;
            case ShowCommand::showMaximized: window->showMaximized(); break;
            case ShowCommand::restore: window->showNormal(); break;
            case ShowCommand::show: window->show(); break;
        }
        activateWindow(handle);
    }

    void destroyWindow(NativeHandle handle) override {
        auto found = elements_.find(handle);
        if (found == elements_.end() || found->second.window != handle) return;
        QPointer<QWidget> window = found->second.widget;
        const bool gone = windows_.destroy(
            handle, [this](NativeHandle owned) { destroyWindow(owned); },
            [&window] {
                if (window) window->hide();
            },
            [this](NativeHandle next) { activateWindow(next); });
        if (!gone) return;
        for (auto it = elements_.begin(); it != elements_.end();) {
            if (it->second.window == handle) {
                if (it->second.widget) byWidget_.erase(it->second.widget.data());
                it = elements_.erase(it);
            } else {
                ++it;
            }
        }
        if (window) {
            // The hidden owner has no window of the X server's until it first owns one.
            if (QWindow* shown = window->windowHandle()) shown->removeEventFilter(this);
            window->deleteLater();
        }
    }

    bool windowExists(NativeHandle handle) override {
        auto found = elements_.find(handle);
        return found != elements_.end() && found->second.window == handle && found->second.widget;
    }
    bool isMinimized(NativeHandle handle) override {
        QWidget* w = widget(handle);
        return w && w->isMinimized();
    }
    bool isVisible(NativeHandle handle) override {
        QWidget* w = widget(handle);
        return w && w->isVisible();
    }
    // The runtime's disabling greys nothing; the error box's loop disables every window.
    bool isEnabled(NativeHandle handle) override { return windows_.isEnabled(handle) && !errorBox_.open(); }
    void enableWindow(NativeHandle handle, bool enabled) override { windows_.setEnabled(handle, enabled); }

    void activateWindow(NativeHandle handle) override {
        QWidget* window = widget(handle);
        if (!window || !window->isVisible() || !isEnabled(handle)) return;
        window->raise();
        window->activateWindow();
        if (!windowManagerRunning()) setInputFocus(window->winId());
        awaitActivation(handle);
    }
    NativeHandle active() override { return windows_.active(); }
    void repaint(NativeHandle handle) override {
        QWidget* w = widget(handle);
        if (!w) return;
        // A window not yet on the screen is painted whole when it gets there: painting it now as
        // well would only paint it twice on the way to its first picture.
        const QWindow* shown = w->window()->windowHandle();
        if (shown && shown->isExposed())
            w->repaint();
        else
            w->update();
    }

    void setFocus(NativeHandle handle) override {
        QWidget* w = widget(handle);
        if (!w) return;
        // OtherFocusReason: a Tab reason would make Qt select an edit box's whole text.
        w->setFocus(Qt::OtherFocusReason);
        windows_.moveFocus(handle);
    }
    NativeHandle focus() override { return windows_.focus(); }

    std::string controlText(NativeHandle handle) override {
        QWidget* w = widget(handle);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) return gbkText(edit->text());
        if (auto* button = qobject_cast<QPushButton*>(w)) return gbkText(button->text());
        if (auto* label = dynamic_cast<LabelBox*>(w)) return gbkText(label->text);
        if (w && w->isWindow()) return gbkText(w->windowTitle());
        return {};
    }
    void setControlText(NativeHandle handle, std::string_view text) override {
        QWidget* w = widget(handle);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setText(qtText(text));  // textEdited is the user's only: nothing reported
            edit->setCursorPosition(0);
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            button->setText(qtText(text));
        } else if (auto* label = dynamic_cast<LabelBox*>(w)) {
            label->text = labelText(qtText(text));
            label->update();
        } else if (w && w->isWindow()) {
            w->setWindowTitle(qtText(text));
        }
    }

    Selection selection(NativeHandle handle) override {
        auto* edit = qobject_cast<QLineEdit*>(widget(handle));
        if (!edit) return {};
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
        return gbkSelectionOfUnits(gbkOffsetsOfUnits(edit->text().toStdU16String()), start, end);
    }
    void setSelection(NativeHandle handle, Selection selection) override {
        auto* edit = qobject_cast<QLineEdit*>(widget(handle));
        if (!edit) return;
        const UnitRange units = unitsOfGbkSelection(gbkOffsetsOfUnits(edit->text().toStdU16String()), selection);
        if (units.end > units.start)
            edit->setSelection(units.start, units.end - units.start);
        else
            edit->setCursorPosition(units.start);
    }

    void post(NativeHandle window, std::uintptr_t payload) override { messages_.post(window, payload); }
    void postQuit(std::int32_t exitCode) override { messages_.postQuit(exitCode); }
    NextMessage peekMessage() override { return messages_.peekBefore(!held_.empty()); }
    // Qt's own events are the rest of the queue: they are handled while waiting, input going
    // through the filters below on its way.
    void waitForMessage() override { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

    std::optional<std::int32_t> takeAndDispatchMessage() override {
        if (messages_.deliverPosted(sink_, [this](NativeHandle window) { return windowExists(window); }))
            return std::nullopt;
        if (const auto exitCode = messages_.takeQuit()) return exitCode;
        if (!held_.empty()) {
            releaseHeldInput();
            return std::nullopt;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return std::nullopt;
    }

    // The box is made of Qt widgets, which need the heap: when it has nothing left, the report
    // goes to the standard error stream instead.
    void showErrorBox(std::string_view caption, std::string_view text) override {
        errorBox_.show(text, [&] {
            ensureApplication();
            QMessageBox box(QMessageBox::Critical, qtText(caption), qtText(text), QMessageBox::Ok);
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
            box.exec();
        });
    }
    [[noreturn]] void exitProcess(std::int32_t exitCode) override {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            if (!isInput(type)) return false;
            wakeCaret();
            const NativeHandle handle = windowOfNative(window);
            if (!handle) return false;
            // Windows hands out the program's own messages, the quit request among them, before
            // the user's input; Qt takes all the input X has sent in one go. Input that comes
            // while a message of the program waits, waits behind it, in order.
            if (event != releasing_ && !errorBox_.open() && peekMessage() != NextMessage::none) {
                held_.push_back({window, std::unique_ptr<QEvent>(event->clone())});
                return true;
            }
            if (!takesInput(handle)) return true;
            if (type == QEvent::KeyPress && sink_) {
                const auto* key = static_cast<QKeyEvent*>(event);
                // Alt+F4 belongs to the window manager, which never lets it through; with none the
                // port makes it the close request Windows makes of it.
                if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::AltModifier && !windowManagerRunning()) {
                    sink_->closeRequested(handle);
                    return true;
                }
                KeyStroke stroke;
                stroke.key = keyOf(key->key());
                stroke.shift = key->modifiers() & Qt::ShiftModifier;
                stroke.ctrl = key->modifiers() & Qt::ControlModifier;
                stroke.alt = key->modifiers() & Qt::AltModifier;
                stroke.repeat = key->isAutoRepeat();
                if (sink_->keyPressed(windows_.keyTarget(handle), stroke)) return true;
            }
            return false;
        }
        // An input method's text and the context menu (the Menu key, or a right click that came
        // through) go straight to the control that has Qt's focus, past the window's input.
        if (type == QEvent::InputMethod || type == QEvent::ContextMenu) {
            auto found = byWidget_.find(watched);
            return found != byWidget_.end() && !takesInput(found->second);
        }
        if (type == QEvent::Move || type == QEvent::Resize) {
            geometryChanged(watched, type);
            return false;
        }
        // A control that got the focus by the user's click, in the active window.
        if (type == QEvent::FocusIn) {
            auto found = byWidget_.find(watched);
            if (found != byWidget_.end() && found->second != windows_.focus() &&
                windows_.topLevelOf(found->second) == windows_.active())
                windows_.moveFocus(found->second);
        }
        return false;
    }

private:
    void ensureApplication() {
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

    // A command reports its position among all the definition's items.
    QMenuBar* buildMenu(QWidget* window, const std::vector<MenuNode>& items, NativeHandle handle) {
        if (items.empty()) return nullptr;
        auto* bar = new QMenuBar(window);
        bar->setNativeMenuBar(false);
        // Its own font, as the window's height counts the bar: a theme's larger application font
        // would push the items into the overflow button.
        bar->setFont(fontOf(std::nullopt));
        addMenuItems(bar, items, handle);
        return bar;
    }
    void addMenuItems(QWidget* into, const std::vector<MenuNode>& items, NativeHandle handle) {
        for (const MenuNode& item : items) {
            QAction* action = nullptr;
            if (item.command < 0) {
                auto* popup = new QMenu(qtText(item.caption), into);
                addMenuItems(popup, item.items, handle);
                action = popup->menuAction();
            } else {
                action = new QAction(qtText(item.caption), into);
                QObject::connect(action, &QAction::triggered, this, [this, handle, command = item.command] {
                    if (sink_ && takesInput(handle)) sink_->menuCommand(handle, command);
                });
            }
            into->addAction(action);
            action->setEnabled(item.enabled);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
    }

    // Qt places a window's client area: the client gets what the frame leaves of the outer size,
    // so that the frame stands at the definition's place.
    void place(NativeHandle handle) {
        Element& element = elements_[handle];
        auto* window = element.widget.data();
        const Placement placement = *element.placement;
        element.placement.reset();
        if (!window) return;
        FrameExtents frame = placement.framed ? frameExtents(window->winId()) : FrameExtents{};
        // The window manager counts in the screen's pixels, Qt's sizes here in scaled ones.
        if (const qreal ratio = window->devicePixelRatio(); ratio > 0 && ratio != 1) {
            for (int* side : {&frame.left, &frame.right, &frame.top, &frame.bottom})
                *side = static_cast<int>(std::lround(*side / ratio));
        }
        const QRect& outer = placement.outer;
        const QSize atLeast = placement.framed ? windowsClientSize(outer.size(), placement.border) : QSize(1, 1);
        const QSize inner(std::max(outer.width() - frame.left - frame.right, atLeast.width()),
                          std::max(outer.height() - frame.top - frame.bottom, atLeast.height()));
        // Grown past the definition's outer size, a centred window stays centred by what is shown.
        QPoint place = outer.topLeft();
        if (placement.centred)
            place -= QPoint((inner.width() + frame.left + frame.right - outer.width()) / 2,
                            (inner.height() + frame.top + frame.bottom - outer.height()) / 2);
        element.frame = QMargins(frame.left, frame.top, frame.right, frame.bottom);
        window->setFixedSize(inner);
        window->setGeometry(place.x() + frame.left, place.y() + frame.top, inner.width(), inner.height());
        if (const int e = placement.cornerEllipse; e > 0) {
            const int w = inner.width(), h = inner.height(), r = e / 2;
            QRegion shape(0, r, w, std::max(h - 2 * r, 0));
            shape += QRegion(r, 0, std::max(w - 2 * r, 0), h);
            for (const QPoint corner : {QPoint(0, 0), QPoint(w - e, 0), QPoint(0, h - e), QPoint(w - e, h - e)})
                shape += QRegion(corner.x(), corner.y(), e, e, QRegion::Ellipse);
            window->setMask(shape);
        }
        if (sink_) sink_->placed(handle, {place.x(), place.y(), inner.width(), inner.height()});
    }

    void wakeCaret() {
        QStyleHints* hints = QGuiApplication::styleHints();
        if (hints->cursorFlashTime() != blinkTime_) hints->setCursorFlashTime(blinkTime_);
        caretRest_.start();
    }

    NativeHandle add(QWidget* w, NativeHandle window) {
        const NativeHandle handle = nextHandle_++;
        elements_[handle] = Element{w, window, std::nullopt, {}};
        byWidget_[w] = handle;
        return handle;
    }
    QWidget* widget(NativeHandle handle) {
        auto found = elements_.find(handle);
        return found == elements_.end() ? nullptr : found->second.widget.data();
    }
    NativeHandle windowOfNative(QWindow* native) {
        for (const auto& [handle, element] : elements_)
            if (element.window == handle && element.widget && element.widget->windowHandle() == native) return handle;
        return 0;
    }

    // Mapping repeats the place and size the window was made with, and the runtime hears only of
    // changes. Until the window is first on screen, what the window manager does with it is no
    // move: while it reparents the window into its frame, the window stands for a moment at the
    // frame's origin. Those places are where the window was put, as Windows shows a window where
    // it was made.
    void geometryChanged(QObject* watched, QEvent::Type type) {
        auto found = byWidget_.find(watched);
        if (found == byWidget_.end()) return;
        const NativeHandle handle = found->second;
        const Element& element = elements_[handle];
        if (element.window != handle || !element.widget || !sink_) return;
        const QPoint place = element.widget->geometry().topLeft() - QPoint(element.frame.left(), element.frame.top());
        const QSize size = element.widget->size();
        const WindowGeometry where{place.x(), place.y(), size.width(), size.height()};
        if (const QWindow* native = element.widget->windowHandle(); !native || !native->isExposed())
            sink_->placed(handle, where);
        else if (type == QEvent::Move)
            sink_->moved(handle, where);
        else
            sink_->resized(handle, where);
    }

    // Activation follows the X input focus, which the window manager (or, with none, the port)
    // gives: Qt's own idea of the focus window is no witness, as Qt takes its request to the
    // manager for the grant. A disabled window hands it to the window that disables it, as Win32
    // never activates a disabled window.
    void followInputFocus() {
        const WId focus = inputFocus();
        NativeHandle handle = 0;
        for (const auto& [other, element] : elements_)
            if (element.window == other && element.widget && focus && element.widget->internalWinId() == focus) handle = other;
        if (handle == windows_.active()) return;
        if (handle && !isEnabled(handle)) {
            // Asked for already, and the focus still on the disabled window: a manager that
            // refuses would be asked again and again.
            if (const NativeHandle other = windows_.frontmostOther(handle); other && other != awaiting_) activateWindow(other);
            return;
        }
        if (!handle) {
            for (const QWidget* other : QApplication::topLevelWidgets())
                if (focus && other->internalWinId() == focus) return;  // the error box
        }
        windows_.activate(handle);
    }

    // X focus events, seen before Qt's handling: the focus is read once Qt has handled them.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
        if ((kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) && !focusCheckQueued_) {
            focusCheckQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    focusCheckQueued_ = false;
                    followInputFocus();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

    // Win32 reports an activation before SetActiveWindow returns; on X11 the window manager grants
    // it a moment later, or refuses it (focus-stealing prevention). The runtime hears of it once
    // the window has the input focus: the grant is awaited briefly, the user's input held back
    // meanwhile, and a refusal leaves the active window as it was. A late grant is reported when
    // it comes.
    void awaitActivation(NativeHandle handle) {
        const NativeHandle outer = std::exchange(awaiting_, handle);
        followInputFocus();  // granted already, as a window manager focuses a new window as it maps it
        QElapsedTimer waited;
        waited.start();
        QTimer wake;  // the wait for events ends at the latest with it
        wake.start(activationWaitMs);
        while (windows_.active() != handle && windowExists(handle) && waited.elapsed() < activationWaitMs)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        awaiting_ = outer;
    }

    // The oldest input held back, to its window if that still stands.
    void releaseHeldInput() {
        HeldInput input = std::move(held_.front());
        held_.pop_front();
        if (!input.window) return;
        QEvent* const outer = std::exchange(releasing_, input.event.get());
        QCoreApplication::sendEvent(input.window, input.event.get());
        releasing_ = outer;
    }

    // No input reaches a disabled window, nor any window while the error box runs its loop.
    bool takesInput(NativeHandle handle) { return windows_.takesInput(handle) && !errorBox_.open(); }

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

QtPort& thePort() {
    static QtPort* port = new QtPort;  // never destroyed: the process ends through exitProcess()
    return *port;
}

}  // namespace

Port& platformPort() { return thePort(); }

void setProgramIcon(std::span<const IconImage> images) { thePort().setIcon(images); }
