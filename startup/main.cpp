// vestrina: the counter and back-office program of the shop.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("vestrina — sistema de balcão da lavanderia"));
    label.setWindowTitle(QStringLiteral("vestrina"));
    label.resize(480, 120);
    label.show();
    return app.exec();
}
