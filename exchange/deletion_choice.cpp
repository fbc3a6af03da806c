// The main program's bulk deletions: selections and texts.
#include "exchange/deletion_choice.h"

#include "platform/dates/dates.h"

#include <QLocale>

namespace exchange {

namespace {

// Pads to at least six decimal digits with leading zeros, so 42 becomes "000042"; a longer value
// such as 1234567 is not cut and prints whole.
QString code(std::int32_t value)
{
    return QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
}

// Zero stands for an unset date and is shown as "(sem data)"; any other value is taken as a day
// number and formatted by the platform date code.
QString day(std::int32_t value)
{
    return value == 0 ? QStringLiteral("(sem data)")
                      : QString::fromStdString(platform::formatDate(platform::DayNumber{value}));
}

// What the bounds select, in words.
QString boundsText(DeletionKind kind, const DeletionBounds& b)
{
    // The deliverer range opens every description; the switch then adds the clause that belongs to
    // the chosen kind.
    QString text = QStringLiteral("dos entregadores %1 a %2").arg(code(b.numero1), code(b.numero2));
    // The switch has no default, so a kind outside the three adds no clause and the text names
    // only the deliverers.
    switch (kind) {
    case DeletionKind::ByExitDate:
        text += QStringLiteral(" com saída de %1 a %2").arg(day(b.data1), day(b.data2));
        break;
    case DeletionKind::ByDeliverer:
        text += QStringLiteral(", em aberto ou não");
        break;
    case DeletionKind::ByEntryDate:
        text += QStringLiteral(" lançadas de %1 a %2, havendo saída ou não")
                    .arg(day(b.data1), day(b.data2));
        break;
    }
    // The tail is added for every kind, so the operator always reads that both ends of each range
    // count.
    return text + QStringLiteral(" (limites incluídos)");
}

} // namespace

// Deliverer bounds come from numero1 to numero2 for every kind; only the two date kinds also pass
// data1 to data2, while ByDeliverer ignores the dates.
OrderSelection selectionFor(DeletionKind kind, const DeletionBounds& b)
{
    const Bounds deliverers{b.numero1, b.numero2};
    switch (kind) {
    case DeletionKind::ByExitDate: return byExitDate(deliverers, {b.data1, b.data2});
    case DeletionKind::ByDeliverer: return byDeliverer(deliverers);
    case DeletionKind::ByEntryDate: return byEntryDate(deliverers, {b.data1, b.data2});
    }
    // Reached only by a kind value outside the three enumerators; it then selects by deliverers
    // alone.
    return byDeliverer(deliverers);
}

QString deletionQuestion(DeletionKind kind, const DeletionBounds& bounds, std::int64_t orders)
{
    // The Brazilian locale groups thousands, so 1234 orders print as "1.234".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Only exactly one order takes the singular; zero and every other count use the plural
    // wording.
    const QString count = orders == 1
        ? QStringLiteral("Será excluída 1 nota")
        : QStringLiteral("Serão excluídas %1 notas")
              .arg(br.toString(static_cast<qlonglong>(orders)));
    // The count sentence and the bounds text join into one question, so the question describes the
    // same selection that selectionFor builds.
    return QStringLiteral("%1 %2, com seus itens e pagamentos.\n\nConfirma a exclusão?")
        .arg(count, boundsText(kind, bounds));
}

QString nothingToDeleteText(DeletionKind kind, const DeletionBounds& bounds)
{
    // Uses the same boundsText as the question, so both messages word the selection identically.
    return QStringLiteral("Nenhuma nota %1. Nada foi excluído.").arg(boundsText(kind, bounds));
}

QString deletionDoneText(const DeletionCounts& removed)
{
    // The per-table counts come from removedText, which is declared with DeletionCounts.
    return QStringLiteral("Exclusão concluída: ") + removedText(removed);
}

QString deletionFailedText(const platform::tables::Status& error, const QString& table)
{
    // fileErrorText gets one prefix for file-system errors and another for the rest; the table
    // name and the note that nothing changed are appended in both cases.
    QString text = fileErrorText(error, QStringLiteral("Erro de Sistema de Arquivos: "),
                                 QStringLiteral("Erro: "))
        + QStringLiteral("\nArquivo: %1. Nenhuma nota foi excluída; as tabelas ficaram como "
                         "estavam.")
              .arg(table);
    // Only an access-denied status adds the hint to close the notes, items or payments open
    // elsewhere.
    if (error.is(platform::tables::Code::AccessDenied))
        text += QStringLiteral("\nAs notas, itens ou pagamentos estão abertos em outra janela ou "
                               "estação: feche-os e tente de novo.");
    return text;
}

QString deletionCancelledText()
{
    return QStringLiteral("Exclusão interrompida. Nenhuma nota foi excluída; as tabelas ficaram "
                          "como estavam.");
}

} // namespace exchange
