// The client register's rules.
#include "registers/client_rules.h"

#include "startup/tables/clientes.h"

#include "platform/codepage/text_clip.h"

namespace registers {

namespace tables = platform::tables;

// The name is checked first, so a record with both fields blank reports the name and puts the
// focus on NOME.
std::optional<FieldRefusal> checkRequiredClientFields(const startup::ClientesRecord& client)
{
    if (client.nome.trimmed().isEmpty())
        return FieldRefusal{QStringLiteral("Informe o nome do cliente."), QStringLiteral("NOME")};
    if (client.telefones.trimmed().isEmpty())
        return FieldRefusal{QStringLiteral("Informe o telefone do cliente."),
                            QStringLiteral("TELEFONES")};
    return std::nullopt;
}

QString birthdayKey(platform::DayNumber birth)
{
    const auto date = platform::dateFromDayNumber(birth);
    // A null day number, or one that dateFromDayNumber cannot turn into a date, gives the blank
    // key.
    if (birth.isNull() || !date)
        return {};
    // The day comes first, and each part is padded to two digits: the 7th of March gives "07/03".
    return QStringLiteral("%1/%2")
        .arg(date->day, 2, 10, QLatin1Char('0'))
        .arg(date->month, 2, 10, QLatin1Char('0'));
}

namespace {

// The digits of a telephone: what CHAVE_04 compares.
QString phoneDigits(const QString& phone)
{
    QString digits;
    for (const QChar c : phone)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

} // namespace

std::optional<std::uint32_t> otherClientWithPhone(tables::TableInstance& clientes,
                                                  const QString& phone, std::uint32_t ownCode,
                                                  tables::Status* failed)
{
    const QString wanted = platform::clipped(phone);
    if (wanted.trimmed().isEmpty())
        return std::nullopt;
    const auto& decl = clientes.decl();
    const auto phoneField = static_cast<std::size_t>(decl.fieldIndex(QStringLiteral("TELEFONES")));
    const auto codeField = static_cast<std::size_t>(decl.fieldIndex(QStringLiteral("CODIGO")));
    // A view reads into its own row: the form's buffer and current record stay as they are.
    tables::View view(clientes, QStringLiteral("CHAVE_04"));
    // The view is set on CHAVE_04 from the wanted phone. The loop stops at the first row whose
    // phone has other digits, so only the rows that follow on from that point are looked at.
    tables::Status status = view.setFrom({tables::Value(wanted)});
    tables::ViewRow row;
    while (status) {
        status = view.next(row);
        if (!status)
            break;
        const auto* stored = std::get_if<QString>(&row.values.at(phoneField));
        // Phones are compared by their digits alone, so "(11) 5555-1234" matches "11 5555 1234". A
        // mismatch ends the search with nothing and leaves `failed` untouched.
        if (!stored || phoneDigits(*stored) != phoneDigits(wanted))
            return std::nullopt;
        const auto* code = std::get_if<std::int64_t>(&row.values.at(codeField));
        // The client's own row, or a row whose code is not an integer, is passed over and reading
        // goes on.
        if (code && static_cast<std::uint32_t>(*code) != ownCode)
            return static_cast<std::uint32_t>(*code);
    }
    // RecordNotAvailable means the key has run out and is not reported; any other failed read is.
    if (failed && !status.is(tables::Code::RecordNotAvailable))
        *failed = status;
    return std::nullopt;
}

} // namespace registers
