// The utility's selection: bounds, their check, the orders they take and the texts around a run.
#include "bulkdelete/deletion_request.h"

#include "platform/dates/dates.h"
#include "platform/files/shown_name.h"
#include "platform/tables/restore_mark.h"

#include <QDir>
#include <QLocale>

#include <utility>
#include <vector>

namespace bulkdelete {

namespace {

// Up to six digits, so 999999 is the largest code; it is also the width formatDeliverer pads to.
constexpr int DelivererDigits = 6;

// Codes 12 and 345 read "entregadores de 000012 a 000345".
QString deliverers(Bound low, Bound high)
{
    return QStringLiteral("entregadores de %1 a %2").arg(formatDeliverer(low), formatDeliverer(high));
}

// With an empty `what` the text starts with a space, which confirmationText trims.
QString days(const char* what, Bound low, Bound high)
{
    return QStringLiteral("%1 de %2 a %3").arg(QString::fromUtf8(what), formatDay(low), formatDay(high));
}

// An empty bound becomes 0 here; selectionOf relies on firstEmptyBound having found none, so a 0
// normally comes from a filled bound.
exchange::Bounds range(Bound low, Bound high)
{
    return {low.value_or(0), high.value_or(0)};
}

// A blank entry reads as an empty bound. The empty bound is made in place: copying an empty
// Bound into the result has GCC 12 take its unset value for one read uninitialised.
std::optional<Bound> blankEntry()
{
    return std::optional<Bound>{std::in_place};
}

} // namespace

std::optional<QString> firstEmptyBound(const DeletionRequest& r)
{
    std::vector<std::pair<const char*, Bound>> bounds;
    // The switch has no default, so an option value outside the three leaves the list empty and
    // reports nothing empty.
    switch (r.option) {
    case DeletionOption::ByExitDate:
        bounds = {{"NUMERO1", r.numero1}, {"NUMERO2", r.numero2}, {"DATA1", r.data1},
                  {"DATA2", r.data2}};
        break;
    case DeletionOption::ByDeliverer:
        bounds = {{"NUMERO3", r.numero3}, {"NUMERO4", r.numero4}};
        break;
    case DeletionOption::ByEntryDate:
        bounds = {{"DATA3", r.data3}, {"DATA4", r.data4}};
        break;
    }
    // The pairs are checked in the order they were listed, so the first blank one found is the one
    // named.
    for (const auto& [control, value] : bounds)
        if (!value)
            return QString::fromLatin1(control);
    return std::nullopt;
}

QString emptyBoundText(const QString& control)
{
    // Options 1 and 2 share the deliverer captions; a control name matches one entry, and an
    // unknown name leaves just the first line.
    static const std::pair<const char*, const char*> names[] = {
        {"NUMERO1", "Entregador, de"},    {"NUMERO2", "Entregador, até"},
        {"DATA1", "Data da Saída, de"},   {"DATA2", "Data da Saída, até"},
        {"NUMERO3", "Entregador, de"},    {"NUMERO4", "Entregador, até"},
        {"DATA3", "Lançamento, de"},      {"DATA4", "Lançamento, até"}};
    QString text = QStringLiteral("Campos obrigatórios não foram preenchidos. Verifique !");
    for (const auto& [name, caption] : names)
        if (control == QLatin1String(name))
            text += QLatin1Char('\n') + QString::fromUtf8(caption);
    return text;
}

exchange::OrderSelection selectionOf(const DeletionRequest& r)
{
    exchange::OrderSelection s;
    // The option picks one of three selections: option 1 bounds both deliverers and exit days,
    // option 2 only deliverers, and option 3 sets only the entry days of a default selection.
    switch (r.option) {
    case DeletionOption::ByExitDate:
        s = exchange::byExitDate(range(r.numero1, r.numero2), range(r.data1, r.data2));
        break;
    case DeletionOption::ByDeliverer:
        s = exchange::byDeliverer(range(r.numero3, r.numero4));
        break;
    case DeletionOption::ByEntryDate:
        s.entryDays = range(r.data3, r.data4);
        break;
    }
    return s;
}

QString confirmationText(const DeletionRequest& r, std::int64_t orders, const QString& folder)
{
    QString what;
    switch (r.option) {
    case DeletionOption::ByExitDate:
        what = QStringLiteral("Exclusão por Data de Saída: notas dos %1, com %2.")
                   .arg(deliverers(r.numero1, r.numero2), days("saída", r.data1, r.data2));
        break;
    case DeletionOption::ByDeliverer:
        what = QStringLiteral("Exclusão por entregador: notas dos %1, havendo saída ou não.")
                   .arg(deliverers(r.numero3, r.numero4));
        break;
    case DeletionOption::ByEntryDate:
        what = QStringLiteral("Exclusão por Data de Lançamento: notas lançadas %1, havendo saída "
                              "ou não.")
                   .arg(days("", r.data3, r.data4).trimmed());
        break;
    }
    // Brazilian grouping of thousands: 1234567 orders read "1.234.567 notas serão excluídas".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The singular is only for exactly one order; zero takes the plural.
    const QString count = orders == 1
        ? QStringLiteral("1 nota será excluída")
        : QStringLiteral("%1 notas serão excluídas")
              .arg(br.toString(static_cast<qlonglong>(orders)));
    return QStringLiteral("%1\nOs limites informados entram na exclusão.\n\n%2 da pasta\n%3\n"
                          "com seus itens e pagamentos.\nConfirma a exclusão?")
        .arg(what, count, platform::files::shownPath(folder));
}

QString nothingSelectedText()
{
    return QStringLiteral("Nenhuma nota está dentro dos limites informados. Nada foi excluído.");
}

QString doneText(const exchange::DeletionCounts& removed)
{
    return QStringLiteral("Trabalho Encerrado.\n") + exchange::removedText(removed);
}

QString runErrorText(const platform::tables::Status& error, const QString& table)
{
    // A restore begun on the folder meanwhile: its message says the whole of it.
    if (platform::tables::refusedForUnfinishedRestore(error))
        return error.engineText;
    QString text = exchange::fileErrorText(error, QStringLiteral("Erro de sistema de Arquivo: "),
                                           QStringLiteral("Error: "))
        + QStringLiteral("\nArquivo: %1. Nenhuma nota foi excluída; as tabelas ficaram como "
                         "estavam.")
              .arg(table);
    // The tables are in use somewhere: the run needs them to itself.
    if (error.is(platform::tables::Code::AccessDenied))
        text += QStringLiteral("\nFeche o sistema em todas as estações e tente de novo.");
    return text;
}

QString cancelledText()
{
    return QStringLiteral("Exclusão interrompida. Nenhuma nota foi excluída; as tabelas ficaram "
                          "como estavam.");
}

// Three outcomes: a blank text gives an engaged result holding an empty bound, a valid code gives
// a filled bound, and anything else gives nullopt. "42" gives 42, "1234567" and "4a" give nullopt.
std::optional<Bound> parseDeliverer(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return blankEntry();
    if (t.size() > DelivererDigits)
        return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    return Bound{t.toInt()};
}

QString formatDeliverer(Bound code)
{
    // A code of 42 shows as "000042"; an empty bound shows as an empty text.
    return code ? QStringLiteral("%1").arg(*code, DelivererDigits, 10, QLatin1Char('0'))
                : QString();
}

std::optional<Bound> parseDay(const QString& text)
{
    // An entry with a mask shows its blanks and separators when nothing was typed.
    QString t = text;
    // An untouched masked entry such as "  /  /    " holds only blanks and slashes, so removing
    // the slashes leaves it blank.
    t.remove(QLatin1Char('/'));
    if (t.trimmed().isEmpty())
        return blankEntry();
    // The date itself is parsed from the trimmed original text, slashes included.
    const auto day = platform::parseDate(text.trimmed().toStdString());
    if (!day)
        return std::nullopt;
    return Bound{day->value};
}

QString formatDay(Bound day)
{
    // An empty bound shows blank; a filled one is formatted as a date by platform::formatDate.
    return day ? QString::fromStdString(platform::formatDate(platform::DayNumber{*day}))
               : QString();
}

} // namespace bulkdelete
