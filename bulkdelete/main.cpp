// apagalote: the utility that removes old orders in bulk from a chosen data folder. Its window
// is still to come: for now it starts and ends at once.
#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("apagalote"));
    return 0;
}
