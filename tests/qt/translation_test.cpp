// Qt's own texts in the program follow the user's language: the edit boxes' context menu and the
// error box's button are Chinese under a Chinese locale and English under an English one. Run once
// with each (LC_ALL); the texts are read from the widgets Qt makes for the program's own box.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "runtime/definitions/definitions.h"
#include "runtime/platform/port.h"
#include "tests/support/window_at.h"

namespace {

bool chinese() { return qEnvironmentVariable("LC_ALL").startsWith(QStringLiteral("zh_CN")); }

bool hasHan(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// MainWindow made by the port, and its problem box as Qt has it.
QLineEdit* problemBox() {
    static QLineEdit* edit = [] {
        Port& port = platformPort();
        const auto definitions = programWindowDefinitions();
        const WindowDefinition& main = *std::find_if(definitions.begin(), definitions.end(), [](const WindowDefinition& d) {
            return std::string_view(d.name) == "MainWindow";
        });
        const NativeHandle window = port.createWindow(windowAt(main, port.createHiddenOwner(), 100, 100));
        for (const ControlDefinition& control : main.controls) port.createControl(window, controlRecord(control));
        const ControlDefinition& box = *std::find_if(main.controls.begin(), main.controls.end(),
                                                     [](const ControlDefinition& c) { return c.kind() == ControlKind::editBox; });
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* line = qobject_cast<QLineEdit*>(widget); line && line->geometry() == QRect(box.left, box.top, box.width, box.height))
                return line;
        return static_cast<QLineEdit*>(nullptr);
    }();
    return edit;
}

TEST(QtTranslation, TheEditBoxesContextMenuSpeaksTheUsersLanguage) {
    QLineEdit* edit = problemBox();
    ASSERT_NE(edit, nullptr);
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    int commands = 0;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        ++commands;
        EXPECT_EQ(hasHan(action->text()), chinese()) << action->text().toStdString();
    }
    EXPECT_GE(commands, 5);  // undo, redo, cut, copy, paste, delete, select all
}

TEST(QtTranslation, TheErrorBoxsButtonSpeaksTheUsersLanguage) {
    ASSERT_NE(problemBox(), nullptr);  // the application as the port made it
    QMessageBox box(QMessageBox::Critical, QStringLiteral("x"), QStringLiteral("x"), QMessageBox::Ok);
    const QString ok = box.button(QMessageBox::Ok)->text();
    EXPECT_EQ(hasHan(ok), chinese()) << ok.toStdString();
}

}  // namespace
