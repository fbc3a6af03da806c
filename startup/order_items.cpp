// The item walk of one order.

#include "startup/order_items.h"

#include "platform/codepage/text_clip.h"
#include "platform/tables/typed.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"

namespace startup {

namespace tables = platform::tables;

namespace {

constexpr int ItemTextLength = 30;

} // namespace

// Each name loses only its trailing blanks, and the blank between names is always added, so an
// empty fabric name leaves two blanks ("CALCA  AZUL"). The cut to 30 characters comes after the
// join, so a long garment name can push the colour out entirely.
QString itemText(const startup::ItensRecord& item)
{
    using platform::trimmedEnd;
    const QString text = trimmedEnd(item.nomeRoupa) + u' ' + trimmedEnd(item.nomeTecido) + u' '
        + trimmedEnd(item.nomeCor);
    return text.left(ItemTextLength);
}

QString quantityText(std::int64_t raw, int places)
{
    // The sign is set aside and put back at the end, so grouping and padding work on the digits
    // alone: raw -123456 with 2 places gives digits "123456", whole "1234", fraction "56", and
    // then "-1.234,56".
    QString digits = QString::number(raw);
    if (raw < 0)
        digits.remove(0, 1);
    // Pads with zeros so at least one whole digit stays: raw 5 with 2 places becomes "005", whole
    // "0", fraction "05", giving "0,05".
    if (places > 0 && digits.size() <= places)
        digits = QString(places - digits.size() + 1, u'0') + digits;
    QString whole = places > 0 ? digits.left(digits.size() - places) : digits;
    QString fraction = places > 0 ? digits.right(places) : QString();
    // Trailing zeros go, and an all-zero fraction empties: 1650 gives "16,5" and 1700 gives "17".
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    // Dots go in from the right every three digits, and i > 0 keeps a dot from leading: "1234567"
    // becomes "1.234.567".
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    QString text = raw < 0 ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty())
        text += u',' + fraction;
    return text;
}

OrderItems::OrderItems(tables::Table<startup::ItensRecord>& itens) : m_itens(itens) {}

void OrderItems::start(const startup::ServicoRecord& order)
{
    // Status and record are reset first, so a walk that ends at once reports End, not an earlier
    // walk's failure.
    m_status = tables::Status{};
    m_itens.rec = startup::ItensRecord{};
    const auto number = platform::Decimal<7, 0>::from(order.numeroServico);
    // A number that does not fit 7 digits ends the walk with an Ok status, so next() answers End.
    m_ended = !number;
    if (m_ended)
        return;
    m_deliverer = order.codigoEntregador;
    m_number = number->raw();
    m_itens.rec.codigoEntregador = m_deliverer;
    m_itens.rec.numeroServico = *number;
    m_status = m_itens.setKeyFrom(QStringLiteral("CHAVE_01"),
                                  {tables::Value(std::int64_t(m_deliverer)),
                                   tables::Value(m_number)});
    // A failed positioning ends the walk with that status kept, so next() answers Failed.
    if (!m_status)
        m_ended = true;
}

OrderItems::Step OrderItems::next()
{
    // Once ended, every further call repeats End or Failed from the stored status, without
    // reading.
    if (m_ended)
        return m_status ? Step::End : Step::Failed;
    const tables::Status status = m_itens.next();
    if (!status) {
        m_ended = true;
        // Running out of records is the normal end of the last order; any other failure is kept
        // for status().
        if (status.is(tables::Code::RecordNotAvailable))
            return Step::End;
        m_status = status;
        return Step::Failed;
    }
    // The key only positions the walk, and reading goes on past the order's items. The first
    // record with another deliverer or number ends it, and both must match because the key holds
    // both.
    if (m_itens.rec.codigoEntregador != m_deliverer ||
        m_itens.rec.numeroServico.raw() != m_number) {
        m_ended = true;
        return Step::End;
    }
    return Step::Item;
}

} // namespace startup
