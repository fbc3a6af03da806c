// apagalote: the utility that removes old orders in bulk, with their items and payments, from a
// chosen data folder.
#include "bulkdelete/ui/bulk_delete_main.h"
#include "shell/ui/program_start.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    shell::prepareProgram(QStringLiteral("apagalote"));
    return bulkdelete::BulkDeleteMain();
}
