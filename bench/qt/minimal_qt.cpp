// The yardstick for the Linux program's start and memory: the least a Qt Widgets program with one
// window, one edit box and one button does, on the same platform plugin and style.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

int main() {
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "minimal_qt";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.setFixedSize(356, 241);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(8, 8, 336, 96);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    button->setGeometry(8, 152, 216, 40);
    window.show();
    return application.exec();
}
