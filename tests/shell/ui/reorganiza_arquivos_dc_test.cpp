// The conversion progress window: it drives the copy to its end and cannot be closed meanwhile.
#include "shell/ui/reorganiza_arquivos_dc.h"

#include "startup/tables/old_layouts.h"
#include "startup/tables/pagamento.h"
#include "tests/support/data_folder.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform::tables;
using startup::LayoutCopy;

namespace {

// Builds the one QApplication on the first call and returns the same one after it. The static argc
// and argv stay alive as long as the application does, because QApplication keeps references to
// them.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "shell_frames_ui_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

} // namespace

TEST(ReorganizaArquivosDC, copiesToTheEndAndIgnoresClosingMeanwhile)
{
    // The widgets made below need the application to exist before they are built.
    application();
    test_support::DataFolder folder;
    const auto& layouts = startup::pagamentoLayouts();
    {
        // This set is closed when the inner scope ends, before the second TableSet over the same
        // folder is made below.
        TableSet set(folder.path());
        auto& t = set.instance(layouts[0].decl);
        ASSERT_TRUE(t.create());
        ASSERT_TRUE(t.open());
        // All 300 adds go under this one transaction, committed after the loop. A failed add ends
        // the test before the commit is reached.
        Transaction txn(set, {&t}, 2000);
        for (int i = 0; i < 300; ++i) {
            t.clear();
            t.setField(QStringLiteral("CODIGOENTREGADOR"), std::int64_t{i});
            ASSERT_TRUE(t.add());
        }
        ASSERT_TRUE(txn.commit());
    }
    TableSet tables(folder.path());
    LayoutCopy copy(tables, layouts, 6, folder.file(QStringLiteral("PAGAMENT.TPS")));
    // The copy is started before the window is made, so the window receives a copy that is already
    // under way.
    ASSERT_TRUE(copy.start());

    shell::ReorganizaArquivosDC window(copy, QStringLiteral("PAGAMENT"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Conversão de Arquivos - PAGAMENT"));
    bool triedWhileCopying = false;
    bool stayedOpen = false;
    // The timer fires only once the dialog's event loop runs. Both the close and the reject
    // attempts therefore land while the copy is still going, and triedWhileCopying records that it
    // was.
    QTimer::singleShot(0, &window, [&] {
        triedWhileCopying = copy.progress() == LayoutCopy::Progress::Copying;
        window.close();
        window.reject();
        stayedOpen = window.isVisible();
    });
    // exec returns only when the window ends by itself. The checks below expect that to happen
    // after the source has been read to its end.
    window.exec();

    EXPECT_TRUE(triedWhileCopying);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(copy.progress(), LayoutCopy::Progress::SourceEnded);
    const auto* bar = window.findChild<QProgressBar*>(QStringLiteral("RecordProcessed"));
    ASSERT_NE(bar, nullptr);
    // The 300 records added above set both the bar's maximum and its value, and the label text
    // reads the same two counts.
    EXPECT_EQ(bar->maximum(), 300);
    EXPECT_EQ(bar->value(), 300);
    const auto* info = window.findChild<QLabel*>(QStringLiteral("InfoString"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(), QStringLiteral("Registros Processados 300 de 300"));

    // finish completes the conversion. A fresh TableSet then opens the converted table to count
    // what reached it.
    ASSERT_TRUE(copy.finish());
    TableSet check(folder.path());
    auto& converted = check.table(startup::pagamentoTable());
    ASSERT_TRUE(converted.open());
    EXPECT_EQ(converted.records(), 300);
}
