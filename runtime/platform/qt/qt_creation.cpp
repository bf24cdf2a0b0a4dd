// The Qt port's windows and controls, made from the runtime's records, placed once the window
// manager has told their frame, and what they hold: shown or not, enabled or not, texts and
// selections; and the port's handles for them.
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/platform/windows_metrics.h"
#include "runtime/platform/qt/qt_port.h"
#include "runtime/platform/qt/widgets.h"
#include "runtime/platform/qt/x11_window.h"

namespace qt_port {

namespace {

// A label breaks its lines at CR LF; Qt at LF.
QString labelText(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
std::string gbkText(const QString& text) { return gbkFromUtf16(text.toStdU16String()); }

// The client area Windows gives a framed window of that outer size (the menu bar lies inside the
// client widget here): its definitions were laid out for Windows 10's frame. A window manager whose
// frame is as thin leaves the outer size as defined; a taller title bar makes the window grow, so
// that no control is cut off.
QSize windowsClientSize(QSize outer, WindowBorder border) {
    const WindowsClientSize client = windowsClientSizeOf(windowsFrameOf(border, false), outer.width(), outer.height());
    return {client.width, client.height};
}

}  // namespace

NativeHandle QtPort::createHiddenOwner() {
    ensureApplication();
    // Its X window is made only when it first owns one: most sessions start without a modal
    // window, and a window of the X server's is worth its round trips and icon at start-up.
    auto* owner = new HiddenOwner;
    const NativeHandle handle = add(owner, 0);
    elements_[handle].window = handle;
    windows_.addWindow(handle, 0);
    return handle;
}

// Windows counts screen positions from the primary monitor's top left; X from the top left of
// all monitors together, where the primary may stand anywhere (at x 1920, right of another).
QPoint QtPort::primaryOrigin() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint();
}

NativeHandle QtPort::createWindow(const WindowCreation& creation) {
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

NativeHandle QtPort::createControl(NativeHandle window, const ControlRecord& record) {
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

void QtPort::showWindow(NativeHandle handle, ShowCommand command) {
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

void QtPort::destroyWindow(NativeHandle handle) {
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

bool QtPort::windowExists(NativeHandle handle) {
    auto found = elements_.find(handle);
    return found != elements_.end() && found->second.window == handle && found->second.widget;
}
bool QtPort::isMinimized(NativeHandle handle) {
    QWidget* w = widget(handle);
    return w && w->isMinimized();
}
bool QtPort::isVisible(NativeHandle handle) {
    QWidget* w = widget(handle);
    return w && w->isVisible();
}
// The runtime's disabling greys nothing; the error box's loop disables every window.
bool QtPort::isEnabled(NativeHandle handle) { return windows_.isEnabled(handle) && !errorBox_.open(); }
void QtPort::enableWindow(NativeHandle handle, bool enabled) { windows_.setEnabled(handle, enabled); }

std::string QtPort::controlText(NativeHandle handle) {
    QWidget* w = widget(handle);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return gbkText(edit->text());
    if (auto* button = qobject_cast<QPushButton*>(w)) return gbkText(button->text());
    if (auto* label = dynamic_cast<LabelBox*>(w)) return gbkText(label->text);
    if (w && w->isWindow()) return gbkText(w->windowTitle());
    return {};
}
void QtPort::setControlText(NativeHandle handle, std::string_view text) {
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

Selection QtPort::selection(NativeHandle handle) {
    auto* edit = qobject_cast<QLineEdit*>(widget(handle));
    if (!edit) return {};
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
    return gbkSelectionOfUnits(gbkOffsetsOfUnits(edit->text().toStdU16String()), start, end);
}
void QtPort::setSelection(NativeHandle handle, Selection selection) {
    auto* edit = qobject_cast<QLineEdit*>(widget(handle));
    if (!edit) return;
    const UnitRange units = unitsOfGbkSelection(gbkOffsetsOfUnits(edit->text().toStdU16String()), selection);
    if (units.end > units.start)
        edit->setSelection(units.start, units.end - units.start);
    else
        edit->setCursorPosition(units.start);
}

// A command reports its position among all the definition's items.
QMenuBar* QtPort::buildMenu(QWidget* window, const std::vector<MenuNode>& items, NativeHandle handle) {
    if (items.empty()) return nullptr;
    auto* bar = new QMenuBar(window);
    bar->setNativeMenuBar(false);
    // Its own font, as the window's height counts the bar: a theme's larger application font
    // would push the items into the overflow button.
    bar->setFont(fontOf(std::nullopt));
    addMenuItems(bar, items, handle);
    return bar;
}
void QtPort::addMenuItems(QWidget* into, const std::vector<MenuNode>& items, NativeHandle handle) {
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
void QtPort::place(NativeHandle handle) {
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

NativeHandle QtPort::add(QWidget* w, NativeHandle window) {
    const NativeHandle handle = nextHandle_++;
    elements_[handle] = Element{w, window, std::nullopt, {}};
    byWidget_[w] = handle;
    return handle;
}
QWidget* QtPort::widget(NativeHandle handle) {
    auto found = elements_.find(handle);
    return found == elements_.end() ? nullptr : found->second.widget.data();
}
NativeHandle QtPort::windowOfNative(QWindow* native) {
    for (const auto& [handle, element] : elements_)
        if (element.window == handle && element.widget && element.widget->windowHandle() == native) return handle;
    return 0;
}

}  // namespace qt_port
