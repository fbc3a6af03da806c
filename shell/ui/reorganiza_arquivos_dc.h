#pragma once
// The conversion progress window: drives a LayoutCopy from a timer, 25 records a tick.

#include "startup/layout_conversion.h"

#include <QDialog>

#include <memory>

class QTimer;

namespace Ui {
class ReorganizaArquivosDC;
}

namespace shell {

// Shows "Conversão de Arquivos - <name>" while a started copy runs, with the share copied and
// "Registros Processados N de M". Closing is ignored until the copy stops; the window then
// closes by itself and the caller finishes the copy.
class ReorganizaArquivosDC final : public QDialog {
    Q_OBJECT
public:
    ReorganizaArquivosDC(startup::LayoutCopy& copy, const QString& messageName,
                         QWidget* parent = nullptr);
    ~ReorganizaArquivosDC() override;

    // Runs the copy behind the window until it stops.
    static void run(startup::LayoutCopy& copy, const QString& messageName,
                    QWidget* parent = nullptr);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onTick();
    void showProgress();

    std::unique_ptr<Ui::ReorganizaArquivosDC> m_ui;
    startup::LayoutCopy& m_copy;
    QTimer* m_timer;
    bool m_waitCursor = false;
};

// The program's copy runner: the progress window over `parent`.
startup::CopyRunner conversionWindowRunner(QWidget* parent = nullptr);

} // namespace shell
