// The price readjustment window, from reajusta_precos.ui.
#include "registers/ui/reajusta_precos.h"

#include "registers/readjust_prices_process.h"
#include "registers/ui/readjust_progress_window.h"
#include "registers/ui/stop_message.h"
#include "shell/app_state.h"
#include "shell/frames/ui/field_binder.h"
#include "shell/ui/control_names.h"
#include "shell/ui/entry_typing.h"
#include "startup/message_sink.h"
#include "startup/stock_messages.h"
#include "startup/tables/preco.h"
#include "startup/tables/usuario.h"
#include "ui_reajusta_precos.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace registers {

namespace tables = platform::tables;
using startup::MessageButton;
using startup::MessageIcon;
using State = ReadjustPricesProcess::State;
using Failure = ReadjustPricesProcess::Failure;

namespace {

// Title of every message this window shows, both the home-price question and the notes after a
// readjustment.
const QString Caption = QStringLiteral("Reajuste de Preços");
// Appended after a failure that happened inside the transaction, since the process's work was
// rolled back.
const QString NothingChanged =
    QStringLiteral("O reajuste foi desfeito: nenhum preço foi alterado.");

} // namespace

ReajustaPrecos::ReajustaPrecos(shell::ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("ReajustaPrecos"), QStringLiteral("Access"), 4, true,
                                true},
                      parent),
      m_ui(std::make_unique<Ui::ReajustaPrecos>())
{
    // The form's widgets exist only after setupUi, so the control names, help tips, connections
    // and percentEntry() all have to come after it.
    m_ui->setupUi(this);
    shell::applyControlNames(this);
    setHelpTip(m_ui->OkButton, QStringLiteral("Confirma a ação"));
    setHelpTip(m_ui->CancelButton, QStringLiteral("Cancela a ação"));
    m_ui->OkButton->setDefault(true);
    // Only OK leads to a readjustment; Cancel goes straight to finish() with nothing read or
    // written.
    connect(m_ui->OkButton, &QPushButton::clicked, this, &ReajustaPrecos::pressYes);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, &ReajustaPrecos::pressNo);
    // Both tables are used because checkHomePrices and ReadjustPricesProcess read PRECO and
    // USUARIO from the context's table set.
    useTable(startup::precoTable());
    useTable(startup::usuarioTable());
    shell::markValueEntry(*percentEntry());
}

ReajustaPrecos::~ReajustaPrecos() = default;

QLineEdit* ReajustaPrecos::percentEntry() const
{
    return m_ui->GLO_Percentual;
}

QPushButton* ReajustaPrecos::yesButton() const
{
    return m_ui->OkButton;
}

QPushButton* ReajustaPrecos::noButton() const
{
    return m_ui->CancelButton;
}

// The entry shows the last percentage entered since the program started.
void ReajustaPrecos::onOpened()
{
    // Shown as the home-delivery percentage is: DECIMAL(5,2), as GLO:Percentual.
    const auto& decl = startup::usuarioTable().decl();
    // The field declaration of PERCENTUALDOMICILIO supplies the display format, so the entry shows
    // the same decimals and separators as that field does.
    const auto& field = decl.fields[static_cast<std::size_t>(
        decl.fieldIndex(QStringLiteral("PERCENTUALDOMICILIO")))];
    // The percentage lives in the application state and not in this window, so it survives closing
    // and reopening until the program ends.
    percentEntry()->setText(
        shell::frames::displayValue(tables::Value(lastReadjustment(app()).percent.raw()), field));
    // Focus plus select-all lets the operator overwrite the old percentage by just typing.
    percentEntry()->setFocus();
    percentEntry()->selectAll();
}

void ReajustaPrecos::pressYes()
{
    // A press that arrives after the window has finished is ignored, so a second click cannot
    // start a second readjustment.
    if (isClosed())
        return;
    const QString text = percentEntry()->text().trimmed();
    // A blank entry counts as raw 0, a readjustment of zero percent, and is not refused as
    // unreadable text.
    const auto raw = text.isEmpty() ? std::optional<std::int64_t>(0)
                                    : platform::parseScaled(text.toStdString(), Percent::places);
    // A failed parse, or a raw value Percent::fromRaw does not accept, leaves no percent and gets
    // the fixed format message below.
    const auto percent = raw ? Percent::fromRaw(*raw) : std::nullopt;
    QString refused;
    // Two layers of refusal: text that is not a valid percentage gets the format message, and a
    // valid one may still be refused by readjustPercentRefusal, whose text is shown unchanged.
    if (!percent)
        refused = QStringLiteral("Informe o percentual com até três dígitos e duas casas decimais, "
                                 "de -100,00 a 999,99.");
    else
        refused = readjustPercentRefusal(*percent);
    // On a refusal the window stays open with the entry selected for another try.
    if (!refused.isEmpty()) {
        showStop(*app().messages, refused);
        percentEntry()->setFocus();
        percentEntry()->selectAll();
        return;
    }
    // The percentage is remembered before the home-price question, so it is kept even when the
    // operator then declines.
    lastReadjustment(app()).percent = *percent;
    // A "&Não" or a failed read keeps the window open; nothing has been written at this point.
    if (!homePricesMayGoDown(*percent)) {
        percentEntry()->setFocus();
        percentEntry()->selectAll();
        return;
    }
    // readjust() returns only after the progress window has ended the transaction and any message
    // has been shown, and the window then closes whatever the outcome.
    readjust(*percent);
    finish(shell::Response::Cancelled);
}

// Without a home-delivery percentage every home price becomes its new counter price: when that
// lowers any, the user says first whether to go on ("&Não", the default, changes nothing).
// False on "&Não" or when the table could not be read.
bool ReajustaPrecos::homePricesMayGoDown(Percent percent)
{
    auto& set = context().tables();
    HomePriceCheck check;
    // The check reads both tables before any transaction begins; on failure it names the table
    // that could not be read in check.failedTable.
    if (const auto s = checkHomePrices(set.table(startup::precoTable()),
                                       set.table(startup::usuarioTable()), percent, check);
        !s) {
        startup::SaveFileError(context().data(), s);
        startup::ShowStockMessageFor(context().data(), 35, check.failedTable);
        return false;
    }
    // When no home price would go down, the readjustment goes ahead without asking.
    if (check.lowered == 0)
        return true;
    // The count is formatted the Brazilian way, so 1234 prices read "1.234".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QString setting =
        check.settingsFound
            ? QStringLiteral("O percentual para entrega do cadastro de Configurações é 0.")
            : QStringLiteral("Não há cadastro de Configurações: o percentual para entrega é 0.");
    // Singular and plural wording; for example lowered = 3 gives "3 preços de entrega ficarão
    // iguais…".
    const QString lowered =
        check.lowered == 1
            ? QStringLiteral("1 preço de entrega ficará igual ao preço de balcão reajustado e "
                             "baixará.")
            : QStringLiteral("%1 preços de entrega ficarão iguais aos preços de balcão "
                             "reajustados e baixarão.")
                  .arg(br.toString(static_cast<qlonglong>(check.lowered)));
    const int answer = app().messages->show(
        {setting + u'\n' + lowered + QStringLiteral("\n\nContinua o reajuste?"), Caption,
         MessageIcon::Question, {MessageButton::Sim, MessageButton::Nao}, MessageButton::Nao});
    // Any answer other than "Sim", such as closing the message, counts as "&Não".
    return answer == static_cast<int>(MessageButton::Sim);
}

void ReajustaPrecos::pressNo()
{
    finish(shell::Response::Cancelled);
}

// Runs the readjustment; what went wrong is told once its transaction is over.
void ReajustaPrecos::readjust(Percent percent)
{
    auto& set = context().tables();
    // The process works on the same table instances as the check and lives on this stack frame, so
    // its failure(), error() and failedRow() stay readable after run() returns.
    ReadjustPricesProcess process(context().data(), set.table(startup::precoTable()),
                                  set.table(startup::usuarioTable()), percent);
    ReadjustProgressWindow window(process, this);
    const State state = window.run();
    startup::DataContext& data = context().data();
    const auto note = [this](const QString& text, MessageIcon icon) {
        app().messages->show({text, Caption, icon, {MessageButton::Ok}, MessageButton::Ok});
    };
    // A cancel rolled everything back, so it gets only an information note.
    if (state == State::Cancelled) {
        note(QStringLiteral("Reajuste cancelado. Nenhum preço foi alterado."),
             MessageIcon::Information);
        return;
    }
    // A Completed run was committed by run() and needs no message.
    if (state != State::Failed)
        return;
    // Each failure saves the file error and shows its stock message. Read, Write and Commit break
    // to the final "nothing changed" note because their transaction was rolled back. Begin returns
    // early because no transaction was started.
    switch (process.failure()) {
    case Failure::Begin:
        startup::SaveFileError(data, process.error());
        startup::ShowStockMessage(data, 34, QStringLiteral("Update"), QStringLiteral("PRECO"));
        return;   // nothing began, so nothing was changed
    case Failure::Read:
        startup::SaveFileError(data, process.error());
        startup::ShowStockMessageFor(data, 35, QStringLiteral("PRECO"));
        break;
    case Failure::Write:
        startup::SaveFileError(data, process.error());
        startup::ShowStockMessage(data, 31, QStringLiteral("Put"), QStringLiteral("Process:View"));
        break;
    case Failure::Commit:
        startup::SaveFileError(data, process.error());
        startup::ShowStockMessage(data, 34, QStringLiteral("Commit"), QStringLiteral("PRECO"));
        break;
    case Failure::TooLarge:
        // The too-large case names the row from failedRow() and carries the rollback notice in the
        // same stop message, so it returns instead of adding a second note.
        note(QStringLiteral("O preço reajustado de %1 não cabe no campo (máximo 99.999,99). ")
                     .arg(process.failedRow())
                 + NothingChanged,
             MessageIcon::Stop);
        return;
    case Failure::None:
        return;
    }
    // Reached only after Read, Write or Commit.
    note(NothingChanged, MessageIcon::Information);
}

} // namespace registers
