// A window the runtime has disabled takes no input, also what comes past the window's own input:
// an input method's text and the context menu (the Menu key) go straight to the box that has
// Qt's focus. Sent to a box of MainWindow as Qt sends them, with the window enabled and disabled.
// And what MainWindow's boxes ask of an input method.
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/platform/port.h"
#include "tests/support/window_at.h"
#include "runtime/definitions/definitions.h"

namespace {

struct Fixture {
    Port& port = platformPort();
    NativeHandle window = 0, box = 0;
    QLineEdit* edit = nullptr;

    Fixture() {
        const auto definitions = programWindowDefinitions();
        const auto main = std::find_if(definitions.begin(), definitions.end(),
                                       [](const WindowDefinition& d) { return std::string_view(d.name) == "MainWindow"; });
        const WindowDefinition& definition = *main;
        const NativeHandle owner = port.createHiddenOwner();
        window = port.createWindow(windowAt(definition, owner, 100, 100));
        // The first edit box: the problem box.
        const auto found = std::find_if(definition.controls.begin(), definition.controls.end(),
                                        [](const ControlDefinition& c) { return c.kind() == ControlKind::editBox; });
        for (const ControlDefinition& control : definition.controls) {
            const NativeHandle made = port.createControl(window, controlRecord(control));
            if (&control == &*found) box = made;
        }
        port.showWindow(window, ShowCommand::show);
        port.setFocus(box);
        const QRect place(found->left, found->top, found->width, found->height);
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* line = qobject_cast<QLineEdit*>(widget); line && line->geometry() == place) edit = line;
    }
    ~Fixture() { port.destroyWindow(window); }

    void commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(edit, &event);
    }
    void preedit(const QString& text) {
        QInputMethodEvent event(text, {});
        QCoreApplication::sendEvent(edit, &event);
    }
    bool menuFromMenuKey() {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(edit, &event);
        QWidget* popup = QApplication::activePopupWidget();
        if (popup) popup->close();
        return popup != nullptr;
    }
};

// Pre-edit text shows in the box without being its text: what the box shows tells it.
TEST(DisabledWindow, InputMethodAndContextMenuReachOnlyAnEnabledWindow) {
    Fixture f;
    ASSERT_NE(f.edit, nullptr);
    const std::string before = f.port.controlText(f.box);
    const QImage shown = f.edit->grab().toImage();

    f.port.enableWindow(f.window, false);
    f.preedit(QStringLiteral("ji"));
    EXPECT_EQ(f.edit->grab().toImage(), shown) << "an input method's pre-edit showed in a disabled window";
    f.commit(QStringLiteral("九"));
    EXPECT_EQ(f.port.controlText(f.box), before) << "an input method's text reached a disabled window";
    EXPECT_FALSE(f.menuFromMenuKey()) << "the Menu key opened a context menu in a disabled window";

    // The same events reach the box once the window is enabled again: the path is the real one.
    f.port.enableWindow(f.window, true);
    f.preedit(QStringLiteral("ji"));
    EXPECT_NE(f.edit->grab().toImage(), shown);
    f.commit(QStringLiteral("9"));
    EXPECT_EQ(f.port.controlText(f.box), before + "9");
    EXPECT_TRUE(f.menuFromMenuKey());
}

// What an input method (a tablet's on-screen keyboard) is asked for: digits in the problem box,
// which still takes any text; nothing in a counter box.
TEST(InputMethodHints, TheBoxesTypedWithDigitsAskForThem) {
    Fixture f;
    ASSERT_NE(f.edit, nullptr);
    const auto hints = [](QWidget* box) { return box->inputMethodQuery(Qt::ImHints).toInt(); };
    EXPECT_TRUE(hints(f.edit) & Qt::ImhPreferNumbers);
    EXPECT_FALSE(hints(f.edit) & Qt::ImhDigitsOnly) << "the box takes any text";
    const QRect counter(8, 120, 48, 24);  // 编辑框2, the right answers' counter
    QLineEdit* counterBox = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* line = qobject_cast<QLineEdit*>(widget); line && line->geometry() == counter) counterBox = line;
    ASSERT_NE(counterBox, nullptr);
    EXPECT_FALSE(hints(counterBox) & Qt::ImhPreferNumbers);
}

}  // namespace
