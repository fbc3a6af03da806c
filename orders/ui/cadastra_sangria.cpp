// The withdrawal form: the fields of cadastra_sangria.ui bound to PAGAMENTO, the number shown
// as proposed and taken at the save, the amount's sign and the trace line.
#include "orders/ui/cadastra_sangria.h"

#include "orders/closed_dates.h"
#include "orders/followup_rules.h"
#include "platform/picture/picture.h"
#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/control_names.h"
#include "startup/file_services.h"
#include "startup/integrity.h"
#include "startup/stock_messages.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"
#include "ui_cadastra_sangria.h"

#include <QDir>
#include <QLineEdit>
#include <QTabWidget>

namespace orders {

namespace frames = shell::frames;
namespace tables = platform::tables;
using startup::MessageButton;
using startup::MessageIcon;
using tables::Value;

namespace {

// Name of the trace file in the work folder; addRow appends the number of each withdrawal it adds,
// one per line.
constexpr char TraceFile[] = "ZUNO.TXT";

// The PAGAMENTO table of this call's context. Its rec is the one buffer that the fields,
// recordShown, validate and addRow all read and write.
tables::Table<startup::PagamentoRecord>& pagamentoOf(shell::ProcedureContext& context)
{
    return context.tables().table(startup::pagamentoTable());
}

} // namespace

CadastraSangria::CadastraSangria(shell::ProcedureContext& context, QWidget* parent)
    : FormWindow(context,
                 [this] {
                     frames::FormWindowSettings s;
                     s.setup = {QStringLiteral("CadastraSangria"), {}, 2, true, true};
                     s.layoutNumber = 11;
                     s.f2PressesOk = true;
                     s.form.update = &startup::TxUpdatePAGAMENTO;
                     s.form.remove = &startup::TxDeletePAGAMENTO;
                     s.form.snapKeys = &startup::SnapKeysPAGAMENTO;
                     // Only the add goes through addRow, so the number is taken and traced there.
                     // Change and delete use the stored transactions directly.
                     s.form.add = [this](startup::DataContext& data) { return addRow(data); };
                     return s;
                 }(),
                 parent),
      m_ui(std::make_unique<Ui::CadastraSangria>())
{
    useTable(startup::servicoTable());
    useTable(startup::usuarioTable());
    auto& pagamento = useTable(startup::pagamentoTable());
    m_pagamento = &pagamento;
    // A new withdrawal shows the number it would get now; the save takes the number again.
    attachTable(pagamento, [&context] {
        auto& row = pagamentoOf(context);
        primeWithdrawal(row.rec, proposedWithdrawalNumber(context.data()), platform::today());
        return true;
    });
    // The page built from the .ui sits alone in a sheet named CurrentTab, which setSheet hands to
    // the frame.
    auto* sheet = new QTabWidget;
    sheet->setObjectName(QStringLiteral("CurrentTab"));
    auto* page = new QWidget;
    m_ui->setupUi(page);
    shell::applyControlNames(page);
    sheet->addTab(page, QString());
    bindFields();
    body()->addWidget(sheet);
    setSheet(sheet);
    setFirstField(m_ui->PAG_DataPagamento);
    resize(380, 260);
}

CadastraSangria::~CadastraSangria() = default;

QLineEdit* CadastraSangria::entry(const QString& field) const
{
    return qobject_cast<QLineEdit*>(fields().controlOf(field));
}

QString CadastraSangria::traceFile() const
{
    return QDir(app().folders.work).filePath(QString::fromLatin1(TraceFile));
}

void CadastraSangria::bindFields()
{
    // Each entry shows and reads a whole number through its picture. The decimal places come from
    // the field's declaration, or 0 when the field is not declared (index < 0).
    const auto bind = [this](QLineEdit* e, const QString& field, const char16_t* picture) {
        const auto shown = platform::Picture::compile(picture);
        const int index = m_pagamento->decl().fieldIndex(field);
        const int places = index < 0 ? 0 : m_pagamento->decl().fields[std::size_t(index)].places;
        fields().bindCustom(
            e, field,
            [e, shown, places](const Value& v) {
                // A value that holds no integer, such as a null field, shows as empty text. The
                // cursor goes back to 0 so the start of the text is in view.
                const auto* n = std::get_if<std::int64_t>(&v);
                e->setText(n ? shown->formatNumber(*n, places).trimmed() : QString());
                e->setCursorPosition(0);
            },
            [e, shown, places]() -> std::optional<Value> {
                // Text the picture cannot parse gives no value to the binder.
                const auto n = shown->parseNumber(e->text().trimmed(), places);
                if (!n)
                    return std::nullopt;
                return Value(*n);
            });
    };
    bind(m_ui->PAG_NumeroServico, QStringLiteral("NUMEROSERVICO"), u"@N08");
    bind(m_ui->PAG_CodigoEntregador, QStringLiteral("CODIGOENTREGADOR"), u"@n06");
    bind(m_ui->PAG_DataPagamento, QStringLiteral("DATAPAGAMENTO"), u"@d06");
    bind(m_ui->PAG_ValorParcela, QStringLiteral("VALORPARCELA"), u"@N-15.`2");
}

// A withdrawal without a date shows today's.
void CadastraSangria::recordShown()
{
    auto& pagamento = pagamentoOf(context());
    // A view never fills in a date. Otherwise only a null date is replaced, and it is shown at
    // once so the entry agrees with the buffer.
    if (pagamento.rec.dataPagamento.isNull() && request() != shell::Request::View) {
        pagamento.rec.dataPagamento = platform::today();
        fields().showField(QStringLiteral("DATAPAGAMENTO"),
                           Value(std::int64_t{pagamento.rec.dataPagamento.value}));
    }
}

// A withdrawal dated on a closed day stays as it is; so does the money an order's hand-over gave
// back, which the order's totals count.
bool CadastraSangria::beforeOpen()
{
    // The date before any typing. An insert has none, so the closed-day check judges only the date
    // it is given.
    m_storedDate = request() == shell::Request::Insert ? platform::DayNumber{}
                                                       : pagamentoOf(context()).rec.dataPagamento;
    const auto& row = pagamentoOf(context()).rec;
    // A give-back row is refused for change and delete; insert and view pass this check.
    if ((request() == shell::Request::Change || request() == shell::Request::Delete)
        && isGiveBack(row)) {
        app().messages->show({giveBackEditRefusal(context().data(), row),
                              QStringLiteral("Aviso"), MessageIcon::Stop, {MessageButton::Ok},
                              MessageButton::Ok});
        return false;
    }
    // Only a delete is judged here. Insert and change are judged in validate, where the typed date
    // is known.
    if (request() != shell::Request::Delete)
        return true;
    // A delete has no new date, so only the stored date is judged.
    const ClosedDateVerdict v = paymentVerdict(context().data(), m_storedDate, {});
    if (v.refused())
        tellClosedDate(v);
    return !v.refused();
}

void CadastraSangria::tellClosedDate(const ClosedDateVerdict& verdict)
{
    // A false status means the closed days could not be read. The error is saved and stock message
    // 35 names FECHAMENTO in place of the verdict's words.
    if (!verdict.status) {
        startup::SaveFileError(context().data(), verdict.status);
        startup::ShowStockMessageFor(context().data(), 35, QStringLiteral("FECHAMENTO"));
        return;
    }
    app().messages->show({verdict.message(), QStringLiteral("Aviso"), MessageIcon::Stop,
                          {MessageButton::Ok}, MessageButton::Ok});
}

// The amount is stored negative, whatever sign it was typed with.
std::optional<frames::Refusal> CadastraSangria::validate()
{
    auto& pagamento = pagamentoOf(context());
    if (const ClosedDateVerdict v =
            paymentVerdict(context().data(), m_storedDate, pagamento.rec.dataPagamento);
        v.refused()) {
        // The read failure was already told by tellClosedDate, so the refusal carries no text and
        // only puts the focus back on the date.
        if (!v.status) {
            tellClosedDate(v);
            return frames::Refusal{{}, m_ui->PAG_DataPagamento};
        }
        return frames::Refusal{v.message(), m_ui->PAG_DataPagamento};
    }
    // The sign is applied at each validate, whatever was typed. For example, 25,00 typed is stored
    // as -25,00. The field is shown again so the entry agrees with what is stored.
    pagamento.rec.valorParcela = withdrawalAmount(pagamento.rec.valorParcela);
    fields().showField(QStringLiteral("VALORPARCELA"),
                       Value(pagamento.rec.valorParcela.raw()));
    return std::nullopt;
}

// A new withdrawal takes its number and is added in one transaction; its number then goes to
// the trace file.
tables::Status CadastraSangria::addRow(startup::DataContext& data)
{
    auto& pagamento = pagamentoOf(context());
    // A failed add is returned as it is: no number is shown and nothing is traced.
    const tables::Status added = addWithdrawal(data, pagamento);
    if (!added)
        return added;
    // The entry now shows the number the save took, which may differ from the one proposed when
    // the form opened.
    fields().showField(QStringLiteral("NUMEROSERVICO"),
                       Value(pagamento.rec.numeroServico.raw()));
    // The trace line holds the number's raw digits. The write's result is ignored, so a trace that
    // cannot be written never undoes the row already added.
    const QByteArray line = QByteArray::number(
        static_cast<qlonglong>(pagamento.rec.numeroServico.raw()));
    (void)startup::WriteTextToFileOrPort(traceFile(), line, /*addLineEnd=*/true,
                                         shell::programIniPath(app().folders.program));
    return added;
}

} // namespace orders
