// The register exports to CSV: offered fields, line builder, file and run.
#include "exchange/csv_export.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/text_clip.h"
#include "platform/picture/picture.h"
#include "platform/tables/table.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"

#include <algorithm>

namespace exchange {

using platform::tables::FieldDef;
using platform::tables::FieldType;
using platform::tables::Status;
using platform::tables::Value;

namespace {

// An export offering `names` of `table`, each with the picture its declaration gives.
ExportMember member(QString procedure, const platform::tables::TableDecl& table, QString label,
                    std::initializer_list<const char*> names)
{
    // The member's field list starts empty and takes the offered names in the order given, so the
    // order written in exportMembers() is the order offered; each picture is looked up by the full
    // offered name, prefix included.
    ExportMember m{std::move(procedure), &table, std::move(label), {}};
    for (const char* name : names) {
        const QString offered = QString::fromLatin1(name);
        m.fields.push_back({offered, table.declaredField(offered).picture});
    }
    return m;
}

// Adds no escaping: addField's text case doubles inner quotes before calling this, while header
// names are quoted as they stand.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

ExportFieldKind exportFieldKind(const QString& picture)
{
    // The kind is the picture's second character, in either case: "@S20" gives Text, "@n7" gives
    // Number; a picture shorter than two characters compares a null QChar and so is Formatted.
    const QChar kind = picture.size() > 1 ? picture.at(1).toUpper() : QChar();
    if (kind == u'S')
        return ExportFieldKind::Text;
    if (kind == u'N')
        return ExportFieldKind::Number;
    return ExportFieldKind::Formatted;
}

QString exportKindText(const QString& picture)
{
    // Formatted leaves the switch, so the picture itself is what is shown.
    switch (exportFieldKind(picture)) {
    case ExportFieldKind::Text: return QStringLiteral("Alfa-num");
    case ExportFieldKind::Number: return QStringLiteral("Numérico");
    case ExportFieldKind::Formatted: break;
    }
    return picture;
}

const std::vector<ExportMember>& exportMembers()
{
    // A function-local static, built on the first call only; later calls return the same vector,
    // so pointers from findExportMember() stay valid.
    static const std::vector<ExportMember> members = {
        member(QStringLiteral("ExportaClientes"), startup::clientesTable().decl(),
               QStringLiteral("CLIENTES"),
               {"CLI:CODIGO", "CLI:NOME", "CLI:ENDERECO", "CLI:NUMERO", "CLI:COMPLEMENTO",
                "CLI:CIDADE", "CLI:UF", "CLI:BAIRRO", "CLI:TELEFONES", "CLI:DATACADASTRO",
                "CLI:DATANASCIMENTO", "CLI:DATADIAMESANO", "CLI:ULTIMOMOVIMENTO", "CLI:CEP",
                "CLI:OBS", "CLI:STATUS", "CLI:CELULAR", "CLI:CNPJ_CPF", "CLI:INSCRICAO_EM",
                "CLI:E_MAIL"}),
        member(QStringLiteral("ExportaRoupas"), startup::roupaTable().decl(),
               QStringLiteral("ROUPA"),
               {"ROU:Codigo", "ROU:Roupa", "ROU:DiasEntregue", "ROU:QtdeEtiquetas"}),
        member(QStringLiteral("ExportaTecidos"), startup::tecidoTable().decl(),
               QStringLiteral("TECIDO"), {"TEC:Codigo", "TEC:Tecido", "TEC:DiasEntregue"}),
        member(QStringLiteral("ExportaCores"), startup::corTable().decl(), QStringLiteral("COR"),
               {"COR:Codigo", "COR:Cor"}),
        member(QStringLiteral("ExportaPrecos"), startup::precoTable().decl(),
               QStringLiteral("PRECO"),
               {"PRE:CodigoRoupa", "PRE:Roupa", "PRE:CodigoTecido", "PRE:Tecido",
                "PRE:PrecoBalcao", "PRE:PrecoDomicilio", "PRE:PrecoBalcaoPassar",
                "PRE:PrecoBalcaoLavar", "PRE:PrecoDomicilioPassar", "PRE:PrecoDomicilioLavar",
                "PRE:DataUltimaAtualizacao"}),
    };
    return members;
}

const ExportMember* findExportMember(const QString& procedure)
{
    const auto& members = exportMembers();
    // Exact, case-sensitive match on the procedure name; nullptr when no member has it.
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const ExportMember& m) { return m.procedure == procedure; });
    return it == members.end() ? nullptr : &*it;
}

QString plainValueText(const Value& value, const FieldDef& f)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    const auto* number = std::get_if<std::int64_t>(&value);
    if (!number)
        return {};
    // Only Decimal fields have places; any other number is printed as a whole number even if its
    // FieldDef has places.
    const int places = f.type == FieldType::Decimal ? f.places : 0;
    if (places == 0)
        return QString::number(*number);
    // scale is 10 to the power places: 2 places gives 100.
    std::int64_t scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    const bool negative = *number < 0;
    // Negating in unsigned arithmetic keeps the most negative int64 from overflowing.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(*number)
                                             : static_cast<std::uint64_t>(*number);
    QString text = (negative ? QStringLiteral("-") : QString())
        + QString::number(magnitude / static_cast<std::uint64_t>(scale));
    // Worked through: -1250 with 2 places gives magnitude 1250, "12", fraction 50, digits "50"
    // chopped to "5", so "-12.5"; 5 with 2 places gives "0" and "05", so "0.05"; 1200 gives "12"
    // with no point.
    const std::uint64_t fraction = magnitude % static_cast<std::uint64_t>(scale);
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, places, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return text;
}

void CsvLine::start()
{
    // Resetting m_firstField keeps the next line from opening with a comma.
    m_text.clear();
    m_firstField = true;
}

void CsvLine::separate()
{
    // A comma goes before every field but the first.
    if (!m_firstField)
        m_text += QLatin1Char(',');
    m_firstField = false;
}

void CsvLine::addHeader(const QString& name)
{
    separate();
    QString text = platform::clipped(name);
    // Only a name holding "[" is changed: "A[1,2]" becomes "A_1_2 ", and the blank left by "]"
    // survives because clipping was done before.
    if (text.contains(QLatin1Char('['))) {
        text.replace(QLatin1Char(','), QLatin1Char('_'));
        text.replace(QLatin1Char('['), QLatin1Char('_'));
        text.replace(QLatin1Char(']'), QLatin1Char(' '));
    }
    m_text += quoted(text);
}

void CsvLine::addField(const Value& value, const FieldDef& field, const QString& picture)
{
    separate();
    // The picture is clipped and cut to 30 characters before its kind is taken, and the compiled
    // picture uses the same cut text.
    const QString pictureText = platform::clipped(picture).left(30);
    switch (exportFieldKind(pictureText)) {
    case ExportFieldKind::Text: {
        QString text = platform::clipped(plainValueText(value, field));
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        m_text += quoted(text);
        return;
    }
    case ExportFieldKind::Number:
        // Numbers go unquoted and trimmed, with the plain text's "." as the decimal point.
        m_text += plainValueText(value, field).trimmed();
        return;
    case ExportFieldKind::Formatted: break;
    }
    // A number is formatted with its Decimal places, any other value as text; either result is
    // quoted, without the quote doubling of the text case.
    const auto compiled = platform::Picture::compile(pictureText);
    QString formatted;
    if (!compiled)
        formatted = plainValueText(value, field);   // a picture that means nothing: plain text
    else if (const auto* number = std::get_if<std::int64_t>(&value))
        formatted = compiled->formatNumber(*number,
                                           field.type == FieldType::Decimal ? field.places : 0);
    else
        formatted = compiled->formatText(plainValueText(value, field));
    m_text += quoted(formatted);
}

QString CsvExportFile::failure() const
{
    // The number after "Erro #" is the QFileDevice::FileError value.
    return QStringLiteral("Erro #%1 - %2")
        .arg(static_cast<int>(m_file.error()))
        .arg(platform::clipped(m_file.errorString()));
}

QString CsvExportFile::OpenExportFile(const QString& path)
{
    // The path is kept before opening, so path() names the file even when the open fails.
    m_path = path;
    m_file.setFileName(path);
    // Unbuffered: a line that does not reach the disk fails at its own write, and nothing of
    // it waits in a buffer to fail again at the close.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failure();
    return {};
}

QString CsvExportFile::WriteExportLine(const QString& line)
{
    QByteArray bytes;
    bytes.reserve(line.size() + 2);
    // Each character is encoded alone, so one the code page lacks becomes "?" instead of losing
    // the whole line.
    for (const QChar c : line) {
        const auto encoded = platform::encodeCodePage(QStringView(&c, 1),
                                                      platform::SingleByteCodePage::Cp1252);
        bytes += encoded ? *encoded : QByteArray("?");
    }
    bytes += "\r\n";
    // The position before the write is where a failed line is cut back to.
    const qint64 at = m_file.pos();
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        const QString error = failure();
        // A line half written goes, so that trying again writes it once.
        m_file.unsetError();
        (void)m_file.resize(at);
        (void)m_file.seek(at);
        return error;
    }
    return {};
}

QString CsvExportFile::close()
{
    if (!m_file.isOpen())
        return {};
    // The flush error's text is taken before close; if the flush went well but close left an
    // error, the text is read after close.
    const bool flushed = m_file.flush();
    const QString error = flushed ? QString() : failure();
    m_file.close();
    if (!flushed || m_file.error() != QFileDevice::NoError)
        return error.isEmpty() ? failure() : error;
    return {};
}

CsvExportRun::CsvExportRun(platform::tables::TableInstance& table,
                           std::vector<ExportField> fields)
{
    const auto& decl = table.decl();
    for (auto& f : fields) {
        const int index = decl.fieldIndex(f.name);
        // On an unknown field the run returns before making the view: m_error is then false, so
        // next() stops before touching the null view, and percent() gives 100 with nothing
        // expected.
        if (index < 0) {
            // A field the table does not have is reported, never left out of the file unseen.
            m_error = Status::error(platform::tables::Code::LayoutMismatch,
                                    QStringLiteral("Campo desconhecido: %1").arg(f.name));
            m_columns.clear();
            return;
        }
        m_columns.push_back({static_cast<std::size_t>(index),
                             &decl.fields[static_cast<std::size_t>(index)], std::move(f)});
    }
    // records() may set m_error; only when it succeeded does the view's status replace it, so a
    // count error is not hidden by a good view.
    m_expected = table.records(&m_error);
    m_view = std::make_unique<platform::tables::View>(table, QString());
    if (m_error)
        m_error = m_view->status();
    m_view->expectRows(256);
}

CsvExportRun::~CsvExportRun() = default;

QString CsvExportRun::headerLine() const
{
    CsvLine header;
    header.start();
    for (const Column& c : m_columns)
        header.addHeader(c.export_.name);
    return header.text();
}

bool CsvExportRun::next(QString& line)
{
    // Once any error is kept, every later call returns false at once.
    if (!m_error)
        return false;
    platform::tables::ViewRow row;
    const Status s = m_view->next(row);
    if (!s) {
        // The end of the table is not an error: m_error stays as it was.
        if (!s.is(platform::tables::Code::RecordNotAvailable))
            m_error = s;
        return false;
    }
    ++m_read;
    // m_line is reused for each record and start() clears it, so `line` receives a copy of the
    // finished text.
    m_line.start();
    for (const Column& c : m_columns)
        m_line.addField(row.values[c.index], *c.field, c.export_.picture);
    line = m_line.text();
    return true;
}

int CsvExportRun::percent() const
{
    if (m_expected <= 0)
        return 100;
    // 50 read of 200 expected gives 25; records added during the run can push the ratio past 100,
    // which is cut back to 100.
    return static_cast<int>(std::min<std::int64_t>(100, m_read * 100 / m_expected));
}

} // namespace exchange
