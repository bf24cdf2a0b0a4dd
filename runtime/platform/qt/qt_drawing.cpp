// The Qt port's drawing: the program's style and the repaint the runtime asks for. The windows and
// controls paint themselves (widgets.cpp), their pictures decoded and scaled by pictures.cpp.
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QTransform>

#include "runtime/platform/qt/qt_port.h"

namespace qt_port {

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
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

void QtPort::repaint(NativeHandle handle) {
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

}  // namespace qt_port
