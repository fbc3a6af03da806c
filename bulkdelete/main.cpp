// apagalote: the utility that removes old orders in bulk, with their items and payments, from a
// chosen data folder.
#include "bulkdelete/ui/bulk_delete_main.h"
#include "platform/process/display_check.h"
#include "platform/process/ui/root_refusal.h"
#include "shell/ui/program_start.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Run by root, the program stops here: nothing of the shop's was read, made or opened.
    platform::process::refuseRoot("apagalote");
    // Without a display it can open, it says why here, before Qt would abort in English.
    platform::process::refuseWithoutDisplay(argc, argv);
    QApplication application(argc, argv);
    shell::prepareProgram(QStringLiteral("apagalote"));
    return bulkdelete::BulkDeleteMain();
}
