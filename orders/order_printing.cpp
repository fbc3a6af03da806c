// The order form's printing dispatch.
#include "orders/order_printing.h"

#include "orders/followup_rules.h"
#include "orders/order_rows_internal.h"

#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/order_tags.h"
#include "startup/tables/roupa.h"
#include "startup/tables/usuario.h"

#include "platform/tables/typed.h"
#include "shell/called_procedures.h"

#include <QStringList>


namespace orders {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;
using tables::Value;

namespace {

// These procedure names identify a print: notePrints picks among them, and issuesReceipt and
// runsAfter compare a request's procedure against them to tell the kinds apart.
const QString TextNote = QString::fromLatin1(shell::called::PrintOrderNoteText);
const QString GraphicNote = QString::fromLatin1(shell::called::RelatorioServico);
const QString ReceiptPrinter = QString::fromLatin1(shell::called::RelatorioServicoLP1_USB);
const QString WashableTag = QString::fromLatin1(shell::called::ImprimeEtiquetaLavavel);

// Builds one print of the order's note. The printers and the preview come from the settings, and
// the order number is cast to the request's 32-bit field.
shell::OrderPrintRequest request(const QString& procedure, const PrintSettings& settings,
                                 std::int32_t deliverer, std::int64_t number, int receiptState)
{
    shell::OrderPrintRequest r;
    r.procedure = procedure;
    r.deliverer = deliverer;
    r.order = static_cast<std::int32_t>(number);
    r.receiptState = receiptState;
    r.receiptPrinter = settings.receiptPrinter;
    r.labelPrinter = settings.labelPrinter;
    r.preview = settings.preview;
    return r;
}

void append(std::vector<shell::OrderPrintRequest>& to,
            const std::vector<shell::OrderPrintRequest>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

} // namespace

// Two copies and tags are on only when their field is exactly 1, while any nonzero previsaoRol
// turns preview on. Printer names are trimmed, so a name of only spaces ends up empty.
PrintSettings printSettingsOf(const startup::UsuarioRecord& settings)
{
    PrintSettings p;
    p.tipoImpressora = settings.tipoImpressora;
    p.twoCopies = settings.imprimeDuasVias == 1;
    p.printTags = settings.imprimeEtiqueta == 1;
    p.receiptPrinter = settings.rolImpressora.trimmed();
    p.labelPrinter = settings.etiquetaImpressora.trimmed();
    p.preview = settings.previsaoRol != 0;
    return p;
}

// Walks every PAGAMENTO row under (deliverer, number) by CHAVE_01 and adds up VALORPARCELA. Any
// row whose trimmed SINAL is "S" marks a deposit. `summary` is written only when the whole walk
// succeeds, so on any error the caller's summary keeps its old value.
Status readPaymentSummary(startup::DataContext& data, std::int32_t deliverer,
                          std::int64_t number, PaymentSummary& summary)
{
    auto& payments = data.tables().table(startup::pagamentoTable());
    const int value = payments.decl().fieldIndex(QStringLiteral("VALORPARCELA"));
    const int sinal = payments.decl().fieldIndex(QStringLiteral("SINAL"));
    PaymentSummary sum;
    Status refused;
    const Status s = detail::forKeyRows(
        data, payments, QStringLiteral("CHAVE_01"), {Value(std::int64_t{deliverer}), Value(number)},
        [&](const tables::Record& r, std::int64_t) {
            // When the running total no longer fits Money, the walk stops and that overflow is
            // reported as a FileSystemError named "Total Pago".
            const auto next = Money::fromRaw(sum.paid.raw() + detail::number(r, value));
            if (!next) {
                refused = Status::error(Code::FileSystemError, QStringLiteral("Total Pago"));
                return detail::RowStep::Stop;
            }
            sum.paid = *next;
            const auto* mark = std::get_if<QString>(&r[static_cast<std::size_t>(sinal)]);
            if (mark && mark->trimmed() == QLatin1String("S"))
                sum.hasDeposit = true;
            return detail::RowStep::Next;
        });
    if (!s)
        return s;
    // `refused` changes only when the walk overflowed; that error is returned in place of a
    // summary.
    if (!refused)
        return refused;
    summary = sum;
    return Status::ok();
}

// tipoImpressora 0 or 1 gives `textCopies` text notes. 2 gives a single graphic note whatever the
// copies. 3 gives the text note followed by the receipt-printer print. Any other value prints
// nothing. For example, type 1 with textCopies 2 gives two TextNote requests.
std::vector<shell::OrderPrintRequest> notePrints(const PrintSettings& settings,
                                                 std::int32_t deliverer, std::int64_t number,
                                                 int receiptState, int textCopies)
{
    std::vector<shell::OrderPrintRequest> out;
    switch (settings.tipoImpressora) {
    case 0:
    case 1:
        for (int i = 0; i < textCopies; ++i)
            out.push_back(request(TextNote, settings, deliverer, number, receiptState));
        break;
    case 2:
        out.push_back(request(GraphicNote, settings, deliverer, number, receiptState));
        break;
    case 3:
        out.push_back(request(TextNote, settings, deliverer, number, receiptState));
        out.push_back(request(ReceiptPrinter, settings, deliverer, number, receiptState));
        break;
    default:
        break;
    }
    return out;
}

// Returns false only for the text note under tipoImpressora 3, where notePrints pairs it with the
// receipt-printer print. Every other print returns true.
bool issuesReceipt(const PrintSettings& settings, const shell::OrderPrintRequest& print)
{
    return !(settings.tipoImpressora == 3 && print.procedure == TextNote);
}

// `failed` lists procedures that already failed in this run. A print whose own procedure is listed
// is skipped. The receipt-printer print is also skipped once the text note, which notePrints
// queues before it, has failed.
bool runsAfter(const shell::OrderPrintRequest& print, const QStringList& failed)
{
    if (failed.contains(print.procedure))
        return false;   // its further copies would only tell the same failure again
    return !(print.procedure == ReceiptPrinter && failed.contains(TextNote));
}

// A deposit always gives state 2. Without one, a stored 2 falls back to 0 and any other state is
// kept as given. For example, (no deposit, 3) gives 3, and (no deposit, 2) gives 0.
int receiptStateOf(const PaymentSummary& payments, int receiptState)
{
    if (payments.hasDeposit)
        return 2;
    return receiptState == 2 ? 0 : receiptState;
}

ReceiptPlan planReceipts(const PrintSettings& settings, const startup::ServicoRecord& order,
                         const PaymentSummary& payments, int receiptState, bool handOver)
{
    ReceiptPlan plan;
    const Money total = order.valorServico;
    const Money paid = payments.paid;
    // At hand-over nothing is printed; the plan only refuses when something, but less than the
    // total, was paid. For example, total 100 and paid 40 is refused, while paid 0 passes.
    if (handOver) {
        if (paid < total && !paid.isZero())
            plan.refusal = QStringLiteral("O total pago está menor que o total a receber. "
                                          "Verifique");
        return plan;
    }
    const std::int32_t deliverer = order.codigoEntregador;
    const std::int64_t number = order.numeroServico.raw();
    const int copies = settings.twoCopies ? 2 : 1;
    // Deposit notes, when the state is 2, come first in the plan, ahead of the paid or open notes.
    if (receiptState == 2)
        append(plan.prints, notePrints(settings, deliverer, number, 2, copies));
    // An order of total 0 with nothing paid is open, not paid: it gets one note.
    const bool paidInFull = paid == total && !total.isZero();
    // For example, total 100 and paid 100 queue the state-3 notes. The second copy is dropped when
    // a deposit exists, because the deposit notes were already issued.
    if (paidInFull)
        append(plan.prints,
               notePrints(settings, deliverer, number, 3,
                          settings.twoCopies && !payments.hasDeposit ? 2 : 1));
    // For example, total 100 and paid 0 give the state-0 notes. A partial payment such as 40 of
    // 100, outside state 2, adds no note here.
    if (paid.isZero() && !paidInFull)
        append(plan.prints, notePrints(settings, deliverer, number, 0, copies));
    return plan;
}

Status markReceiptIssued(startup::DataContext& data, startup::HeldOrder& held)
{
    auto& servico = data.tables().table(startup::servicoTable());
    const detail::Opened opened(data, {&servico});
    const startup::ServicoRecord form = servico.rec;
    std::int64_t written = 0;
    {
        tables::Transaction tx(data.tables(), {&servico}, data.transactionWaitMs());
        if (!tx.status())
            return tx.status();
        startup::ServicoRecord stored;
        if (const Status s = startup::checkHeldOrder(data, held, &stored); !s) {
            tx.rollback();
            // When the order changed elsewhere, rereadHeldOrder loads it as stored. If that also
            // fails, the buffer goes back to the form's copy.
            if (s.is(Code::RecordChanged) && !startup::rereadHeldOrder(servico, held))
                servico.rec = form;
            return s;
        }
        stored.reciboEmitido = 1;
        servico.rec = stored;
        startup::armHeldOrder(servico, held);
        Status s = servico.put();
        // The version is taken before commit but used only when commit succeeds. On failure
        // held.version keeps its old value.
        written = servico.currentVersion();
        if (s)
            s = tx.commit();
        if (!s) {
            servico.rec = form;
            startup::armHeldOrder(servico, held);
            return s;
        }
    }
    held.version = written;
    servico.rec = form;
    servico.rec.reciboEmitido = 1;
    startup::armHeldOrder(servico, held);
    return Status::ok();
}

// The text shown when the note printed but markReceiptIssued could not record it, because another
// station changed the order meanwhile.
QString receiptLeftDueText(std::int64_t order)
{
    return QStringLiteral("A nota do serviço %1 foi impressa, mas o serviço foi alterado por outra "
                          "estação enquanto ela saía: a nota não foi registrada como emitida.\n\n"
                          "Confira o serviço e imprima a nota de novo: abra-o em \"9-Movimento\" "
                          "com \"F4 Altera\" e tecle F11.")
        .arg(order);
}

// A single copy, in receipt state 1, regardless of twoCopies.
std::vector<shell::OrderPrintRequest> secondCopyPrints(const PrintSettings& settings,
                                                       const startup::ServicoRecord& order)
{
    return notePrints(settings, order.codigoEntregador, order.numeroServico.raw(), 1, 1);
}

// Never with tags off or in hand-over mode. A new order gets its tags only when its note is due; a
// reopened order gets them only while it has no hand-over.
bool tagsDueAtFinish(const PrintSettings& settings, const startup::ServicoRecord& order,
                     const TagOccasion& occasion)
{
    if (!settings.printTags || occasion.handOverMode)
        return false;
    if (occasion.takenAsNew && occasion.noteDue)
        return true;
    return occasion.reopened && !hasHandOver(order);
}

// Both outputs are reset first, so an early return leaves them at zero and empty. The due tags,
// read from ITENS and ROUPA, go out in one job. Only when that job printed, or was saved to a
// file, are the rows marked etiquetaEmitida. Rows left unmarked are due again at a later call.
Status PrintOrderItemTags(
    startup::DataContext& data, const startup::ServicoRecord& order,
    const startup::HeldOrder& held, const PrintSettings& settings, bool printTags, bool handOver,
    const std::function<shell::OrderPrintResult(const shell::OrderPrintRequest&)>& print,
    int* tagsPrinted, QString* toTell)
{
    if (tagsPrinted)
        *tagsPrinted = 0;
    if (toTell)
        toTell->clear();
    if (!printTags || !settings.printTags || handOver)
        return Status::ok();
    auto& items = data.tables().table(startup::itensTable());
    auto& garments = data.tables().table(startup::roupaTable());
    const detail::Opened opened(data, {&items, &garments});
    std::vector<startup::DueTags> due;
    Status result = startup::readDueTags(items, garments, order, due);
    if (!result || due.empty())
        return result;
    // The tag's job prints every tag the order owes, a page each: one job, so that a job saved
    // as a PDF instead holds them all.
    shell::OrderPrintRequest r;
    r.procedure = WashableTag;
    r.deliverer = order.codigoEntregador;
    r.order = static_cast<std::int32_t>(order.numeroServico.raw());
    r.labelPrinter = settings.labelPrinter;
    r.receiptPrinter = settings.receiptPrinter;
    // The tags are the held record's: read before it, they were its rows if the print finds
    // it there still (a position is never another record's).
    if (held.hasKey(order.codigoEntregador, order.numeroServico.raw()))
        r.record = held.position;
    const shell::OrderPrintResult done = print(r);
    // If the print found the order gone, nothing is marked and no error is returned.
    if (done.orderGone)
        return Status::ok();
    if (!done.printed && toTell) {
        // Its printing told why; what stays without its tags is named, and when it prints. A
        // PDF saved instead holds them: they count as printed, or they would come out again.
        TagsOfGarments named;
        for (const startup::DueTags& d : due)
            named.emplace_back(d.garment, d.tags);
        *toTell = done.savedToFile
            ? tagsSavedToFileText(order.numeroServico.raw(), named)
            : unprintedTagsText(order.numeroServico.raw(), named, !hasHandOver(order));
    }
    if (!done.printed && !done.savedToFile)
        return Status::ok();
    // Stops at the first failed read or write. Rows marked before it stay marked, and tagsPrinted
    // counts only those rows.
    for (const startup::DueTags& d : due) {
        result = items.getPosition(d.record);
        if (!result)
            break;
        items.rec.etiquetaEmitida = 1;
        result = items.put();
        if (!result)
            break;
        if (tagsPrinted)
            *tagsPrinted += static_cast<int>(d.tags);
    }
    return result;
}

namespace {

struct TagsTotal {
    bool one = false;   // a single tag
    QString tags;       // "A etiqueta lavável", "As 3 etiquetas laváveis"
    QString lines;      // "CALCA: 2", one a line
};

// Adds up every garment's tags and writes one line per garment, naming an empty garment "(sem
// nome)". For example, {CALCA 2, CAMISA 1} gives a count of 3, "As 3 etiquetas laváveis", and two
// lines.
TagsTotal totalOf(const TagsOfGarments& garments)
{
    std::int64_t count = 0;
    QStringList lines;
    for (const auto& [garment, tags] : garments) {
        count += tags;
        lines << QStringLiteral("%1: %2").arg(garment.isEmpty() ? QStringLiteral("(sem nome)")
                                                                : garment)
                     .arg(tags);
    }
    TagsTotal total;
    total.one = count == 1;
    total.tags = total.one ? QStringLiteral("A etiqueta lavável")
                           : QStringLiteral("As %1 etiquetas laváveis").arg(count);
    total.lines = lines.join(u'\n');
    return total;
}

} // namespace

QString unprintedTagsText(std::int64_t order, const TagsOfGarments& garments, bool laterAtF11)
{
    const TagsTotal total = totalOf(garments);
    const bool one = total.one;
    // One pass over the text: a garment's name holding "%5" is not taken for a place.
    QString text =
        QStringLiteral("%1 do serviço %2 não %3 na impressora de etiquetas:\n\n%4")
            .arg(total.tags, QString::number(order),
                 one ? QStringLiteral("foi impressa") : QStringLiteral("foram impressas"),
                 total.lines);
    // The caller passes true while the order has no hand-over, matching tagsDueAtFinish, which
    // prints a reopened order's tags only in that case.
    if (laterAtF11)
        text += one ? QStringLiteral("\n\nEla sairá no próximo F11 desta nota (F4), com a "
                                     "impressora de etiquetas ligada.")
                    : QStringLiteral("\n\nElas sairão no próximo F11 desta nota (F4), com a "
                                     "impressora de etiquetas ligada.");
    return text;
}

QString tagsSavedToFileText(std::int64_t order, const TagsOfGarments& garments)
{
    const TagsTotal total = totalOf(garments);
    const bool one = total.one;
    // All parts are filled in a single multi-argument arg call, so a "%" inside a garment's name
    // is not taken for a placeholder.
    return QStringLiteral("%1 do serviço %2 %3 em PDF, e não na impressora de etiquetas:\n\n%4"
                          "\n\n%5")
        .arg(total.tags, QString::number(order),
             one ? QStringLiteral("foi salva") : QStringLiteral("foram salvas"), total.lines,
             one ? QStringLiteral("Ela conta como impressa e não sairá de novo: imprima o "
                                  "arquivo PDF para prendê-la à peça.")
                 : QStringLiteral("Elas contam como impressas e não sairão de novo: imprima o "
                                  "arquivo PDF para prendê-las às peças."));
}

} // namespace orders
