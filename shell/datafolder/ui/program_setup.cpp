// The access parameters window.
#include "shell/datafolder/ui/program_setup.h"

#include "shell/app_state.h"
#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/datafolder/ui/folder_entry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace shell::datafolder {

// "ProgramSetup" is also the key under which registerProgramSetup stores this window's factory.
ProgramSetup::ProgramSetup(shell::ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("ProgramSetup"), {}, 4, true, true}, parent)
{
    setWindowTitle(QStringLiteral("Parâmetros de acesso"));
    auto* grid = new QGridLayout(this);
    // The entry starts from the folder the program holds now, and accept writes back whatever the
    // entry then shows.
    m_path = new QLineEdit(app().defaultPath);
    m_path->setObjectName(QStringLiteral("GLO:DefaultPath"));
    // This is the same 255-character limit FolderEntry puts on a picked folder, so typed and
    // picked folders are held to one length.
    m_path->setMaxLength(255);
    // The history is kept under this window's procedure name; it is saved only by accept, so a
    // cancelled window keeps none of what was typed.
    m_history = new shell::frames::AutoCompleteEntries(app(), procedureName(), this);
    m_history->add(m_path, QStringLiteral("?GLO:DefaultPath"));
    auto* pick = new QPushButton(QStringLiteral("..."));
    pick->setObjectName(QStringLiteral("xSelectPath"));
    m_relative = new QCheckBox(QStringLiteral("caminho relativo"));
    m_relative->setObjectName(QStringLiteral("LOC:RelativePath"));
    m_useAtStart = new QCheckBox(QStringLiteral(
        "Estabelece o caminho padrão ao iniciar o sistema sem mostrar a tela de seleção"));
    m_useAtStart->setObjectName(QStringLiteral("GLO:SetDefaultPath"));
    // The start switch is stored as a number: only 1 ticks the box, and any other value shows it
    // unticked.
    m_useAtStart->setChecked(app().setDefaultPath == 1);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancela"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    grid->addWidget(new QLabel(QStringLiteral("Caminho padrão:")), 0, 0);
    grid->addWidget(m_path, 0, 1);
    grid->addWidget(pick, 0, 2);
    grid->addWidget(m_relative, 1, 1);
    grid->addWidget(m_useAtStart, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    // The entry, picker and box must exist before this line, because FolderEntry connects to them
    // at once.
    m_folder = new FolderEntry(m_path, pick, m_relative, app().folders.program, this);
    connect(ok, &QPushButton::clicked, this, &ProgramSetup::accept);
    connect(cancel, &QPushButton::clicked, this, &ProgramSetup::cancel);
}

void ProgramSetup::accept()
{
    // The folder is stored as shown, so it is relative when the box made it so, and whether the
    // folder exists is not checked.
    app().defaultPath = m_path->text();
    app().setDefaultPath = m_useAtStart->isChecked() ? 1 : 0;
    // This mark is set on every OK, even when neither value changed.
    app().setDefaultPathChosen = true;
    m_history->rememberAll();
    finish(shell::Response::Completed);
}

void ProgramSetup::cancel()
{
    // Nothing in the application state or the entry history is touched, so the earlier values
    // stay.
    finish(shell::Response::Cancelled);
}

void registerProgramSetup(shell::AppState& app)
{
    // Each start builds a new window, and a second registration under this name replaces the
    // first.
    app.services.procedures[QStringLiteral("ProgramSetup")] =
        [](shell::ProcedureContext& c) -> QWidget* { return new ProgramSetup(c); };
}

} // namespace shell::datafolder
