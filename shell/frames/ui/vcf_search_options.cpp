// The text search options of the navigation bar.
#include "shell/frames/ui/vcf_search_options.h"

#include "shell/app_state.h"
#include "shell/frames/ui/auto_complete_entries.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace shell {

// Each run starts the text from the last confirmed search held in the application state, and the
// case box is checked again whatever was chosen before.
VCFSearchOptions::VCFSearchOptions(ProcedureContext& context, const QString& hotkey,
                                   QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("VCFSearchOptions"), {}, 4, true, false}, parent)
{
    setWindowTitle(QStringLiteral("Opções de Pesquisa de Texto"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Texto a Pesquisar:"));
    label->setObjectName(QStringLiteral("STRING1"));
    m_text = new QLineEdit(app().textSearch.text);
    m_text->setObjectName(QStringLiteral("glo:VCFSearchString"));
    // The 60-character limit matches the cut that confirm() makes when it stores the text.
    m_text->setMaxLength(60);
    auto* explain = new QLabel(
        QStringLiteral("All text fields will be searched for the text entered above. Partial "
                       "matches will also be found.  If you want to keep searching without "
                       "coming back to this window press ")
        + hotkey.trimmed());
    explain->setObjectName(QStringLiteral("PROMPT1"));
    // Plain text keeps the hotkey name from being read as markup.
    explain->setTextFormat(Qt::PlainText);
    explain->setWordWrap(true);
    m_ignoreCase = new QCheckBox(QStringLiteral("Ignorar Maiúsculas/Minúsculas"));
    m_ignoreCase->setObjectName(QStringLiteral("glo:VCFIgnoreCase"));
    m_ignoreCase->setChecked(true);
    auto* ok = new QPushButton(QStringLiteral("&Sim"));
    ok->setObjectName(QStringLiteral("OkButton"));
    setHelpTip(ok, QStringLiteral("Confirma a ação"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Não"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    setHelpTip(cancel, QStringLiteral("Cancela a ação"));
    // With click focus only, Tab moves between the text, the case box and "&Sim" and skips "&Não".
    cancel->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(explain, 1, 0, 1, 2);
    grid->addWidget(m_ignoreCase, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // The entry's history is kept under this procedure's name and is written only by rememberAll()
    // in confirm(), so a cancelled search adds nothing to it.
    m_history = new frames::AutoCompleteEntries(app(), procedureName(), this);
    m_history->add(m_text, QStringLiteral("?glo:VCFSearchString"));
    connect(ok, &QPushButton::clicked, this, &VCFSearchOptions::confirm);
    // Cancelling finishes without touching app().textSearch, so the previous text, case choice and
    // mode stay in force.
    connect(cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
    m_text->setFocus();
}

// Confirm is the only path that writes the shared options, and it sets mode 2 on every confirm.
void VCFSearchOptions::confirm()
{
    TextSearchOptions& options = app().textSearch;
    // The cut also holds when the entry's text was set from code past its length limit.
    options.text = m_text->text().left(60);
    options.ignoreCase = m_ignoreCase->isChecked();
    options.mode = 2;
    m_history->rememberAll();
    finish(Response::Completed);
}

bool VCFSearchOptions::run(ProcedureContext& context, QWidget* parent, const QString& hotkey)
{
    // The result is true only for Response::Completed, which only confirm() gives.
    auto* window = new VCFSearchOptions(context, hotkey);
    return window->exec(parent) == Response::Completed;
}

} // namespace shell
