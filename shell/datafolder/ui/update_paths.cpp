// The data-folder entry form.
#include "shell/datafolder/ui/update_paths.h"

#include "shell/app_state.h"
#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/datafolder/ui/folder_entry.h"
#include "startup/integrity.h"
#include "startup/message_sink.h"
#include "startup/table_registry.h"
#include "startup/tables/paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell::datafolder {

using startup::MessageButton;
using startup::MessageIcon;
using startup::PathsRecord;
using startup::SnapKeysPaths;
using startup::TxDeletePaths;
using startup::TxUpdatePaths;
using startup::pathsTable;

namespace {

// This is the refusal text validate gives for a blank folder.
const QString NoPath = QStringLiteral("Informe o caminho da pasta de dados.");
// Every mapping control shows this text as its tooltip.
const QString NoMapping = QStringLiteral(
    "As unidades de rede são montadas pelo sistema operacional: monte a pasta compartilhada "
    "no sistema e informe acima o caminho da montagem.");

// Saving and deleting a Paths row go through the transaction functions set below, so every save
// from this form is handled by them.
shell::frames::FormWindowSettings formSettings()
{
    shell::frames::FormWindowSettings s;
    s.setup = {QStringLiteral("UpdatePaths"), {}, 2, true, true};
    s.layoutNumber = 7;
    s.toolbar = false;
    s.confirmDiscard = true;
    s.form.update = &TxUpdatePaths;
    s.form.remove = &TxDeletePaths;
    s.form.snapKeys = &SnapKeysPaths;
    return s;
}

} // namespace

// SelectPath's form factory builds this window for its Inclui and Altera buttons.
UpdatePaths::UpdatePaths(shell::ProcedureContext& context, QWidget* parent)
    : FormWindow(context, formSettings(), parent)
{
    setWindowTitle(QStringLiteral("Cadastrar caminhos"));
    attachTable(useTable(pathsTable()));

    auto* form = new QFormLayout;
    m_path = new QLineEdit;
    m_path->setObjectName(QStringLiteral("PAT:Path"));
    // The binding links the entry to the row's PATH field; validate still writes `rec.path` itself
    // after the relative rewrite, so it does not rely on this link for that text.
    fields().bindEntry(m_path, QStringLiteral("PATH"));
    autoComplete().add(m_path, QStringLiteral("?PAT:Path"));
    auto* pick = new QPushButton(QStringLiteral("..."));
    pick->setObjectName(QStringLiteral("xSelectPath"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path);
    pathRow->addWidget(pick);
    form->addRow(QStringLiteral("Caminho:"), pathRow);
    m_relative = new QCheckBox(QStringLiteral("Caminho relativo"));
    m_relative->setObjectName(QStringLiteral("LOC:RelativePath"));
    // The empty label puts the box in the field column under the folder entry.
    form->addRow(QString(), m_relative);

    m_mapping = new QLabel;
    m_mapping->setObjectName(QStringLiteral("LOC:Message"));
    m_mapping->setTextFormat(Qt::PlainText);
    m_mapping->setWordWrap(true);
    form->addRow(QStringLiteral("Mapeando:"), m_mapping);
    auto* map = new QPushButton(QStringLiteral("Mapear em"));
    map->setObjectName(QStringLiteral("Button4"));
    m_drive = new QComboBox;
    m_drive->setObjectName(QStringLiteral("LOC:Path"));
    // The drive letters only fill the list; the list is switched off below, so nothing reads the
    // choice.
    m_drive->addItems({QStringLiteral("X:"), QStringLiteral("Y:"), QStringLiteral("Z:")});
    auto* unmap = new QPushButton(QStringLiteral("Desmapear"));
    unmap->setObjectName(QStringLiteral("Button5"));
    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(map);
    driveRow->addWidget(new QLabel(QStringLiteral("Drive:")));
    driveRow->addWidget(m_drive);
    driveRow->addWidget(unmap);
    driveRow->addStretch();
    form->addRow(QString(), driveRow);
    // Network drives are mounted by the system, not by this program: the controls stay where
    // the shop knows them, switched off, and say so.
    for (QWidget* w : {static_cast<QWidget*>(map), static_cast<QWidget*>(m_drive),
                       static_cast<QWidget*>(unmap)}) {
        w->setEnabled(false);
        w->setToolTip(NoMapping);
    }
    // The label gets no text here and stays blank, with the same explanation in its tooltip.
    m_mapping->setToolTip(NoMapping);

    auto* comments = new QLineEdit;
    comments->setObjectName(QStringLiteral("PAT:Comments"));
    fields().bindEntry(comments, QStringLiteral("COMMENTS"));
    autoComplete().add(comments, QStringLiteral("?PAT:Comments"));
    form->addRow(QStringLiteral("Observações:"), comments);
    body()->addLayout(form);
    okButton()->setText(QStringLiteral("&OK"));
    cancelButton()->setText(QStringLiteral("&Cancela"));
    setFirstField(m_path);

    // FolderEntry is built last because it needs the entry, picker and box above, and it is given
    // the program folder that relative folders are counted from.
    m_folder = new FolderEntry(m_path, pick, m_relative, app().folders.program, this);
    resize(520, 220);
}

// A row without a folder would be a blank line in the list, good for nothing: refused. Before
// the completion a folder kept relative is made relative once more (it may have been typed
// after the box was ticked).
std::optional<shell::frames::Refusal> UpdatePaths::validate()
{
    // A folder of spaces alone counts as blank, and the refusal points at the folder entry.
    if (m_path->text().trimmed().isEmpty())
        return shell::frames::Refusal{NoPath, m_path};
    // With the box unticked, the folder is saved exactly as typed.
    if (m_relative->isChecked()) {
        // A folder inside the program folder becomes "./rest" here (the DADOS folder under it
        // becomes "./DADOS"); a folder elsewhere is left unchanged.
        m_folder->keepRelative();
        // The cast holds because the constructor attached the Paths table to this form.
        auto& t = static_cast<platform::tables::Table<PathsRecord>&>(form().table());
        // The row is given the rewritten text, so the saved folder matches what the entry now
        // shows.
        t.rec.path = m_path->text();
    }
    // No refusal means the form goes on to save the row.
    return std::nullopt;
}

} // namespace shell::datafolder
