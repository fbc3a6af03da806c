// The order form's printing dispatch.
#include "orders/order_printing.h"

#include "orders/order_rows_internal.h"

#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/roupa.h"
#include "startup/tables/usuario.h"

#include "platform/tables/typed.h"
#include "shell/called_procedures.h"

namespace orders {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;
using tables::Value;

namespace {

const QString TextNote = QString::fromLatin1(shell::called::PrintOrderNoteText);
const QString GraphicNote = QString::fromLatin1(shell::called::RelatorioServico);
const QString ReceiptPrinter = QString::fromLatin1(shell::called::RelatorioServicoLP1_USB);
const QString WashableTag = QString::fromLatin1(shell::called::ImprimeEtiquetaLavavel);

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
    if (!refused)
        return refused;
    summary = sum;
    return Status::ok();
}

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
    if (handOver) {
        if (paid < total && !paid.isZero())
            plan.refusal = QStringLiteral("O total pago está menor que o total a receber. "
                                          "Verifique");
        return plan;
    }
    const std::int32_t deliverer = order.codigoEntregador;
    const std::int64_t number = order.numeroServico.raw();
    const int copies = settings.twoCopies ? 2 : 1;
    if (receiptState == 2)
        append(plan.prints, notePrints(settings, deliverer, number, 2, copies));
    // An order of total 0 with nothing paid is open, not paid: it gets one note.
    const bool paidInFull = paid == total && !total.isZero();
    if (paidInFull)
        append(plan.prints,
               notePrints(settings, deliverer, number, 3,
                          settings.twoCopies && !payments.hasDeposit ? 2 : 1));
    if (paid.isZero() && !paidInFull)
        append(plan.prints, notePrints(settings, deliverer, number, 0, copies));
    return plan;
}

std::vector<shell::OrderPrintRequest> secondCopyPrints(const PrintSettings& settings,
                                                       const startup::ServicoRecord& order)
{
    return notePrints(settings, order.codigoEntregador, order.numeroServico.raw(), 1, 1);
}

std::int64_t tagCount(std::uint8_t tagsPerPiece, std::int64_t quantityHundredths)
{
    if (quantityHundredths <= 0)
        return 0;
    const std::int64_t hundredths = std::int64_t{tagsPerPiece} * quantityHundredths;
    return (hundredths + 99) / 100;
}

Status PrintOrderItemTags(startup::DataContext& data, const startup::ServicoRecord& order,
                          const PrintSettings& settings, bool printTags, bool handOver,
                          const std::function<bool(const shell::OrderPrintRequest&)>& print,
                          int* tagsPrinted)
{
    if (tagsPrinted)
        *tagsPrinted = 0;
    if (!printTags || !settings.printTags || handOver)
        return Status::ok();
    const auto number = platform::Decimal<7, 0>::fromRaw(order.numeroServico.raw());
    if (!number)
        return Status::ok();   // an order number wider than ITENS holds no garment
    auto& items = data.tables().table(startup::itensTable());
    auto& garments = data.tables().table(startup::roupaTable());
    const detail::Opened opened(data, {&items, &garments});
    const int emitted = items.decl().fieldIndex(QStringLiteral("ETIQUETAEMITIDA"));
    const int wanted = items.decl().fieldIndex(QStringLiteral("EMITEETIQUETA"));
    // The due garments first, then each printed and marked: a store never runs while the
    // garments are being read.
    std::vector<std::int64_t> due;
    Status result = detail::forKeyRows(
        data, items, QStringLiteral("CHAVE_01"),
        {Value(std::int64_t{order.codigoEntregador}), Value(number->raw())},
        [&](const tables::Record& r, std::int64_t record) {
            if (detail::number(r, emitted) != 1 && detail::number(r, wanted) == 1)
                due.push_back(record);
            return detail::RowStep::Next;
        });
    for (std::size_t i = 0; result && i < due.size(); ++i) {
        result = items.getPosition(due[i]);
        if (!result)
            break;
        garments.rec = startup::RoupaRecord{};
        garments.rec.roupa = items.rec.nomeRoupa;
        std::uint8_t perPiece = 0;
        if (garments.get(QStringLiteral("CHAVE_02")))
            perPiece = garments.rec.qtdeEtiquetas;
        const std::int64_t tags = tagCount(perPiece, items.rec.quantidade.raw());
        if (tags == 0)
            continue;
        bool all = true;
        for (std::int64_t t = 0; t < tags; ++t) {
            shell::OrderPrintRequest r;
            r.procedure = WashableTag;
            r.deliverer = order.codigoEntregador;
            r.order = static_cast<std::int32_t>(order.numeroServico.raw());
            r.labelPrinter = settings.labelPrinter;
            r.receiptPrinter = settings.receiptPrinter;
            if (print(r)) {
                if (tagsPrinted)
                    ++*tagsPrinted;
            } else {
                all = false;
                break;
            }
        }
        // A tag that did not print was told once: the rest wait for the next time.
        if (!all)
            break;
        items.rec.etiquetaEmitida = 1;
        result = items.put();
    }
    return result;
}

} // namespace orders
