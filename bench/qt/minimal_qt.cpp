// The yardstick for the Linux program's start and memory: the least a Qt Widgets program with one
// window, one edit box and one button does, on the same platform plugin and style.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

#include <cstring>

// With --cjk the button's caption is Chinese, in the CJK font the program uses: what showing
// Chinese at all costs.
int main(int argc, char** argv) {
    const bool cjk = argc > 1 && std::strcmp(argv[1], "--cjk") == 0;
    qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    char name[] = "minimal_qt";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.setFixedSize(356, 241);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(8, 8, 336, 96);
    if (cjk) QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei")));
    auto* button = new QPushButton(cjk ? QStringLiteral("确定") : QStringLiteral("OK"), &window);
    button->setGeometry(8, 152, 216, 40);
    window.show();
    return application.exec();
}
