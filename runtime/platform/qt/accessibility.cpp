#include "runtime/platform/qt/accessibility.h"

#include <QAccessibleApplication>
#include <QAccessibleWidget>
#include <QApplication>

#include "runtime/platform/qt/widgets.h"

namespace {

// Every top-level window but the hidden owner, in Qt's own order.
class ProgramAccessible final : public QAccessibleApplication {
public:
    int childCount() const override { return static_cast<int>(windows().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> all = windows();
        return index >= 0 && index < all.size() ? all.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return static_cast<int>(windows().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> windows() const {
        QList<QAccessibleInterface*> result;
        for (int i = 0; i < QAccessibleApplication::childCount(); ++i) {
            QAccessibleInterface* window = QAccessibleApplication::child(i);
            if (window && !dynamic_cast<HiddenOwner*>(window->object())) result.append(window);
        }
        return result;
    }
};

// The port's own widgets have no meta-object of their own, so Qt would take them for plain
// containers ("filler"): a painted label is static text, a picture a graphic, a window a frame or
// a dialog. Names come from each widget's accessible name, set when it is made.
QAccessibleInterface* programInterface(const QString&, QObject* object) {
    if (object == qApp) return new ProgramAccessible;
    if (auto* label = dynamic_cast<LabelBox*>(object)) return new QAccessibleWidget(label, QAccessible::StaticText);
    if (auto* picture = dynamic_cast<PictureBox*>(object)) return new QAccessibleWidget(picture, QAccessible::Graphic);
    if (auto* window = dynamic_cast<TopWindow*>(object))
        return new QAccessibleWidget(window, window->dialog ? QAccessible::Dialog : QAccessible::Window);
    return nullptr;
}

}  // namespace

void installAccessibility() { QAccessible::installFactory(programInterface); }
