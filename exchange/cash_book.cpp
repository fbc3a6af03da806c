// The cash-book export "CAIXA.EXP".
//
// States of a run (CashBookExport):
//   not started  nothing open; start() reads the CNPJ, opens the view and the temporary file.
//   Writing      the first steps count the payments of the range (for the progress); then
//                each step reads them for one slice of time and writes the lines of those
//                with a positive amount to the temporary file.
//   Done         the payments ran out; finish() puts the file in place when it holds a line.
//   Failed       a read, a write or a client code that does not fit stopped the run; finish()
//                removes the temporary file.
#include "exchange/cash_book.h"

#include "exchange/step_slice.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/text_clip.h"
#include "platform/dates/dates.h"
#include "platform/tables/table.h"

#include <QDir>

#include <algorithm>

namespace exchange {

using platform::tables::Code;
using platform::tables::CompareOp;
using platform::tables::Status;
using platform::tables::Value;

namespace {

constexpr std::uint32_t LargestClient = 999999;

std::int64_t number(const platform::tables::Record& r, const platform::tables::TableDecl& d,
                    const char* field)
{
    const auto& v = r[static_cast<std::size_t>(d.fieldIndex(QString::fromLatin1(field)))];
    const auto* n = std::get_if<std::int64_t>(&v);
    return n ? *n : 0;
}

QString zeroFilled(std::uint64_t value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

std::optional<QString> cashBookLine(const CashBookPayment& p, const QString& cnpj)
{
    if (p.client > LargestClient)
        return std::nullopt;
    return zeroFilled(p.client, 6) + QStringLiteral("0000") + QStringLiteral("0000")
        + QStringLiteral("RECEBIMENTO EM: ")
        + QString::fromStdString(platform::formatDate(platform::DayNumber{p.day}))
        + QStringLiteral("   ") + QStringLiteral("10101001000001")
        + QStringLiteral("00000000000000")
        + zeroFilled(static_cast<std::uint64_t>(std::max<std::int64_t>(p.cents, 0)), 15)
        + cnpj.left(20).leftJustified(20, QLatin1Char(' '))
        + zeroFilled(static_cast<std::uint64_t>(std::max<std::int64_t>(p.order, 0)), 9);
}

QString readShopCnpj(platform::tables::TableInstance& usuario)
{
    // The one record of the shop settings: the first one there is.
    usuario.setPhysical();
    if (!usuario.next())
        return {};
    return platform::clipped(std::get<QString>(usuario.field(QStringLiteral("USUARIOCGC"))));
}

QString missingCnpjText()
{
    return QStringLiteral("É necessário cadastrar o CNPJ da vestrinaia no cadastro do usuário. "
                          "Sem isso a rotina de exportação do movimento não poderá ser "
                          "realizada. Faça isso e volte a processar esta rotina.");
}

QString missingCnpjCaption()
{
    return QStringLiteral("Processamento interrompido");
}

CashBookExport::CashBookExport(platform::tables::TableInstance& pagamento,
                               platform::tables::TableInstance& servico,
                               platform::tables::TableInstance& clientes,
                               platform::tables::TableInstance& usuario, QString folder,
                               std::int32_t firstDay, std::int32_t lastDay)
    : m_pagamento(pagamento), m_servico(servico), m_clientes(clientes), m_usuario(usuario),
      m_folder(std::move(folder)), m_firstDay(firstDay), m_lastDay(lastDay)
{
}

CashBookExport::~CashBookExport()
{
    if (!m_finished)
        (void)finish();
}

QString CashBookExport::filePath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(CashBookFileName));
}

CashBookExport::Progress CashBookExport::fail(Failure failure, QString text)
{
    m_failure = failure;
    m_failureText = std::move(text);
    m_progress = Progress::Failed;
    return m_progress;
}

CashBookExport::Progress CashBookExport::start()
{
    m_cnpj = readShopCnpj(m_usuario);
    if (m_cnpj.trimmed().isEmpty())
        return fail(Failure::NoCnpj, missingCnpjText());

    std::vector<platform::tables::Condition> range{
        {QStringLiteral("DATAPAGAMENTO"), CompareOp::GreaterEqual, Value(std::int64_t{m_firstDay})},
        {QStringLiteral("DATAPAGAMENTO"), CompareOp::LessEqual, Value(std::int64_t{m_lastDay})}};
    m_view = std::make_unique<platform::tables::View>(m_pagamento, QStringLiteral("CHAVE_02"),
                                                      std::move(range));
    Status s = m_view->status();
    if (s)
        s = m_view->setFrom({Value(std::int64_t{m_firstDay})});
    if (!s)
        return fail(Failure::Read, QStringLiteral("Erro: (%1) %2 tentando acessar um registro do "
                                                  "arquivo PAGAMENTO.")
                                       .arg(s.runtimeCode)
                                       .arg(s.runtimeText));
    m_view->expectRows(256);

    m_file = std::make_unique<QSaveFile>(filePath());
    if (!m_file->open(QIODevice::WriteOnly))
        return fail(Failure::Write, QStringLiteral("Erro gravando \"%1\": %2")
                                        .arg(filePath(), m_file->errorString()));
    m_progress = Progress::Writing;
    m_counting = true;
    return m_progress;
}

// Counts the payments of the range for the progress; false once they are counted and the
// view stands at the range's start again, or on a read error (the run then failed).
bool CashBookExport::countPayment()
{
    platform::tables::ViewRow row;
    Status s = m_view->next(row);
    if (s) {
        ++m_expected;
        return true;
    }
    if (s.is(Code::RecordNotAvailable))
        s = m_view->setFrom({Value(std::int64_t{m_firstDay})});
    if (!s)
        fail(Failure::Read, QStringLiteral("Erro: (%1) %2 tentando acessar um registro do "
                                           "arquivo PAGAMENTO.")
                                .arg(s.runtimeCode)
                                .arg(s.runtimeText));
    m_counting = false;
    return false;
}

std::uint32_t CashBookExport::clientOf(std::int32_t deliverer, std::int64_t order, QString& name)
{
    m_servico.clear();
    m_servico.setField(QStringLiteral("CODIGOENTREGADOR"), Value(std::int64_t{deliverer}));
    m_servico.setField(QStringLiteral("NUMEROSERVICO"), Value(order));
    if (!m_servico.get(QStringLiteral("CHAVE_06")))
        return 0;
    const Value code = m_servico.field(QStringLiteral("CODIGOCLIENTE"));
    m_clientes.clear();
    m_clientes.setField(QStringLiteral("CODIGO"), code);
    if (!m_clientes.get(QStringLiteral("CHAVE_01")))
        return 0;
    name = platform::clipped(std::get<QString>(m_clientes.field(QStringLiteral("NOME"))));
    const Value stored = m_clientes.field(QStringLiteral("CODIGO"));
    return static_cast<std::uint32_t>(std::get<std::int64_t>(stored));
}

CashBookExport::Progress CashBookExport::WriteCashBookFile(std::int64_t rows)
{
    if (m_progress != Progress::Writing)
        return m_progress;
    const auto& decl = m_pagamento.decl();
    platform::tables::ViewRow row;
    // The payments of the range are counted first, for as long as the slice lasts.
    StepClock counting;
    while (m_counting && counting.next())
        countPayment();
    if (m_progress != Progress::Writing || m_counting)
        return m_progress;
    for (StepClock step(rows); step.next();) {
        const Status s = m_view->next(row);
        if (s.is(Code::RecordNotAvailable)) {
            m_progress = Progress::Done;
            return m_progress;
        }
        if (!s)
            return fail(Failure::Read, QStringLiteral("Erro: (%1) %2 tentando acessar um "
                                                      "registro do arquivo PAGAMENTO.")
                                           .arg(s.runtimeCode)
                                           .arg(s.runtimeText));
        ++m_read;
        CashBookPayment payment;
        payment.cents = number(row.values, decl, "VALORPARCELA");
        // Only money received: cash withdrawals are stored negative.
        if (payment.cents <= 0)
            continue;
        payment.day = static_cast<std::int32_t>(number(row.values, decl, "DATAPAGAMENTO"));
        payment.order = number(row.values, decl, "NUMEROSERVICO");
        QString client;
        payment.client = clientOf(static_cast<std::int32_t>(number(row.values, decl,
                                                                   "CODIGOENTREGADOR")),
                                  payment.order, client);
        const auto line = cashBookLine(payment, m_cnpj);
        if (!line)
            return fail(Failure::ClientTooLarge,
                        QStringLiteral("O código %1 do cliente \"%2\" (nota %3) tem mais de seis "
                                       "dígitos e não cabe no arquivo do Livro Caixa. Nada foi "
                                       "exportado.")
                            .arg(payment.client)
                            .arg(client)
                            .arg(payment.order));
        QByteArray bytes = platform::encodeCodePage(*line, platform::SingleByteCodePage::Cp1252)
                               .value_or(line->toLatin1());
        bytes += "\r\n";
        // Each line reaches the file before the next: a short write (a full disk) shows at the
        // flush, which the final commit would not tell.
        if (m_file->write(bytes) != bytes.size() || !m_file->flush())
            return fail(Failure::Write, QStringLiteral("Erro gravando \"%1\": %2")
                                            .arg(filePath(), m_file->errorString()));
        ++m_lines;
    }
    return m_progress;
}

int CashBookExport::percent() const
{
    if (m_counting)
        return 0;
    if (m_progress == Progress::Done || m_expected <= 0)
        return 100;
    return static_cast<int>(std::min<std::int64_t>(100, m_read * 100 / m_expected));
}

bool CashBookExport::finish()
{
    if (m_finished)
        return m_progress == Progress::Done && m_lines > 0;
    m_finished = true;
    m_view.reset();
    if (!m_file)
        return false;
    if (m_progress == Progress::Done && m_lines > 0) {
        if (m_file->commit())
            return true;
        fail(Failure::Write, QStringLiteral("Erro gravando \"%1\": %2")
                                 .arg(filePath(), m_file->errorString()));
        return false;
    }
    m_file->cancelWriting();
    m_file->commit();   // after cancelWriting this only removes the temporary file
    return false;
}

QString CashBookExport::failureText() const
{
    return m_failureText;
}

} // namespace exchange
