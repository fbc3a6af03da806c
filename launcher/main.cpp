// menu_vesk: the launcher that starts the main program, the bulk-deletion utility, the tutorial
// and the shop's web pages. Its window is still to come: for now it starts and ends at once.
#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("menu_vesk"));
    return 0;
}
