// ArquivoTravado: a table file locked by another station; try again or leave.
#include "shell/ui/arquivo_travado.h"

#include "ui_arquivo_travado.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/control_font_manager.h"
#include "shell/ui/window_placement.h"
#include "shell/unattended_closing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QStyle>

namespace shell {

ArquivoTravado::ArquivoTravado(const QString& filePath, startup::LockedFileCause cause,
                               QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ArquivoTravado>())
{
    m_ui->setupUi(this);
    if (cause == startup::LockedFileCause::InUse) {
        m_ui->arquivoText->setText(QStringLiteral(
            "O arquivo %1 está em uso por outra estação ou por uma cópia da pasta."));
        m_ui->explicacaoText->setText(QStringLiteral(
            "Outra estação abriu este arquivo só para ela, ou uma cópia de segurança da pasta de "
            "dados está sendo feita. Espere que ela termine e tente novamente, ou saia do "
            "programa."));
    }
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_ui->icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side));
    m_ui->arquivoText->setText(m_ui->arquivoText->text().arg(QFileInfo(filePath).fileName()));
    m_ui->caminhoText->setText(
        m_ui->caminhoText->text().arg(QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath())));
    connect(m_ui->tentarButton, &QPushButton::clicked, this, [this] {
        m_answer = startup::LockedFileAnswer::Retry;
        accept();
    });
    connect(m_ui->sairButton, &QPushButton::clicked, this, [this] {
        m_answer = startup::LockedFileAnswer::Quit;
        reject();
    });
    m_ui->tentarButton->setFocus();
}

ArquivoTravado::~ArquivoTravado() = default;

startup::LockedFileAnswer askLockedFile(AppState& app, const QString& filePath,
                                        startup::LockedFileCause cause)
{
    // Nobody is there to wait for it: the program stops on it.
    if (nobodyAnswers(app))
        return startup::LockedFileAnswer::Quit;
    ArquivoTravado window(filePath, cause, QApplication::activeWindow());
    // At start the frame has not read the screen font yet.
    ControlFontManager fonts(&window);
    (void)fonts.applyScreenFont(screenFontOf(app));
    window.adjustSize();
    // The font manager keeps the window's corner where it was: centred again, over the window
    // it belongs to or on the screen.
    centreQuestion(&window, window.parentWidget());
    window.exec();
    return window.answer();
}

} // namespace shell
