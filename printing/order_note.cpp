// Reading one order for its notes, and the amounts and texts every note shares.

#include "printing/order_note.h"

#include "platform/picture/picture.h"
#include "platform/tables/typed.h"
#include "startup/order_items.h"
#include "startup/order_marks.h"
#include "shell/procedure_context.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/roupa.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"

namespace printing {

namespace tables = platform::tables;

namespace {

std::function<void()>& orderNoteReadHook()
{
    // A function-local static: empty until setOrderNoteReadHook sets it, and shared by every
    // readOrderNote call.
    static std::function<void()> hook;
    return hook;
}

// A table used for the length of one read, released on every way out.
template <class R>
class Used {
public:
    // useTable in the constructor pairs with releaseTable in the destructor. Every return from
    // readOrderNote, early or not, therefore releases each table it used, in the reverse order of
    // use.
    Used(shell::ProcedureContext& context, const tables::TableDef<R>& def)
        : m_context(context), m_table(context.useTable(def))
    {
    }
    ~Used() { m_context.releaseTable(m_table); }
    Used(const Used&) = delete;
    Used& operator=(const Used&) = delete;
    tables::Table<R>& operator*() const { return m_table; }
    tables::Table<R>* operator->() const { return &m_table; }

private:
    shell::ProcedureContext& m_context;
    tables::Table<R>& m_table;
};

// The catalogue's own spelling of `name` (its unique name key ignores case); blank when gone.
template <class R, class F>
QString catalogueName(tables::Table<R>& table, const QString& name, F field)
{
    // A blank name is not looked up. Otherwise the record is cleared and only the name field is
    // set for the CHAVE_02 read, so a name stored as "Camisa" comes back from "camisa".
    if (name.trimmed().isEmpty())
        return {};
    table.rec = R{};
    table.rec.*field = name;
    if (!table.get(QStringLiteral("CHAVE_02")))
        return {};
    return table.rec.*field;
}

bool readFailed(const tables::Status& s)
{
    // Not-found and not-available only mean nothing is there. Any other non-ok status counts as a
    // failed read.
    return !s && !s.is(tables::Code::RecordNotAvailable) && !s.is(tables::Code::RecordNotFound);
}

// The order stored at `record` (its position), or under (`deliverer`, `number`) when `record` is
// 0, read without moving the context's buffer of SERVICO: the buffer is a form's copy of the
// order it holds. RecordNotFound when there is none there.
tables::Status storedOrder(tables::Table<startup::ServicoRecord>& servico, std::int64_t record,
                           std::int32_t deliverer, std::int64_t number,
                           startup::ServicoRecord& order)
{
    tables::Record row;
    if (record != 0) {
        // With a position, the row is peeked and accepted only if it still carries the asked
        // deliverer and number. A position now holding another order gives RecordNotFound.
        if (const auto s = servico.peek(record, row); !s)
            return s;
        startup::servicoTable().fromRecord(row, order);
        return order.codigoEntregador == deliverer && order.numeroServico.raw() == number
                   ? tables::Status::ok()
                   : tables::Status::error(tables::Code::RecordNotFound);
    }
    // The view filters both CHAVE_06 components for equality with deliverer and number, so its
    // first row is that order or there is none.
    const auto& key = servico.decl().keys[static_cast<std::size_t>(
        servico.decl().keyIndex(QStringLiteral("CHAVE_06")))];
    tables::View view(servico, QStringLiteral("CHAVE_06"),
                      {{key.components[0], tables::CompareOp::Equal,
                        tables::Value(std::int64_t{deliverer})},
                       {key.components[1], tables::CompareOp::Equal, tables::Value(number)}});
    tables::Status s = view.status();
    if (s)
        s = view.setFrom({tables::Value(std::int64_t{deliverer}), tables::Value(number)});
    tables::ViewRow found;
    if (s)
        s = view.next(found);
    // An empty view (RecordNotAvailable) is reported as RecordNotFound, the same as the position
    // path.
    if (!s)
        return s.is(tables::Code::RecordNotAvailable)
                   ? tables::Status::error(tables::Code::RecordNotFound)
                   : s;
    startup::servicoTable().fromRecord(found.values, order);
    return tables::Status::ok();
}

} // namespace

std::optional<OrderNote> readOrderNote(shell::ProcedureContext& context, std::int32_t deliverer,
                                       std::int64_t number, tables::Status* status,
                                       std::int64_t record)
{
    if (status)
        *status = tables::Status::ok();
    auto fail = [status](const tables::Status& s) {
        if (status)
            *status = s;
        return std::nullopt;
    };
    Used servico(context, startup::servicoTable());
    const auto key = platform::Decimal<9, 0>::fromInteger(number);
    // A number that does not fit Decimal<9, 0> cannot be stored. Asked by position this is an
    // error; asked by key, it is quietly nothing to print.
    if (!key)
        return record != 0 ? fail(tables::Status::error(tables::Code::RecordNotFound))
                           : std::nullopt;   // no order can have that number
    startup::ServicoRecord order;
    // Three outcomes: a position that lost its order sets RecordNotFound in status; a key with no
    // order returns nullopt with status ok; any other failure is passed on.
    if (const auto s = storedOrder(*servico, record, deliverer, key->raw(), order); !s) {
        // The record asked for no longer the order is told; a key with no order prints nothing.
        if (record != 0 && s.is(tables::Code::RecordNotFound))
            return fail(s);
        return readFailed(s) ? fail(s) : std::nullopt;
    }
    // The hook is copied before it runs, so it can reassign itself without destroying the running
    // function. It runs between the order read and the reads of the order's rows.
    if (const std::function<void()> hook = orderNoteReadHook())
        hook();

    OrderNote note;
    note.deliverer = deliverer;
    note.number = number;
    note.ownNumber = order.nossoNumero;
    note.forecast = order.dataPrevistaEntrega;
    note.homeDelivery = order.tipoEntrega.trimmed() == u"D";
    note.cancelled = startup::isCancelledOrder(order);

    {
        Used clientes(context, startup::clientesTable());
        clientes->rec = startup::ClientesRecord{};
        clientes->rec.codigo = std::uint32_t(order.codigoCliente);
        // A client that is not found leaves the client fields blank and the note still prints;
        // only a real read error stops it.
        if (const auto s = clientes->get(QStringLiteral("CHAVE_01")); s) {
            note.clientName = clientes->rec.nome;
            note.clientAddress = clientes->rec.endereco;
            note.clientNumber = clientes->rec.numero;
            note.clientComplement = clientes->rec.complemento;
            note.clientPhones = clientes->rec.telefones;
        } else if (readFailed(s)) {
            return fail(s);
        }
    }

    {
        Used itens(context, startup::itensTable());
        Used roupa(context, startup::roupaTable());
        Used tecido(context, startup::tecidoTable());
        Used cor(context, startup::corTable());
        // The frame's walk of an order's items (a number too wide for ITENS has none).
        startup::OrderItems walk(*itens);
        walk.start(order);
        startup::OrderItems::Step step;
        // The walk yields Item once per item. It ends on another step, and only Failed turns into
        // an error.
        while ((step = walk.next()) == startup::OrderItems::Step::Item) {
            const startup::ItensRecord& item = itens->rec;
            NoteItem n;
            n.quantity = item.quantidade.raw();
            n.unitPrice = item.precoUnitario.raw();
            n.totalPrice = item.precoTotal.raw();
            n.brands = item.marcaDescricao;
            n.remarks = item.vistoria;
            n.care = item.cuidados;
            const QString garment = item.nomeRoupa;
            const QString fabric = item.nomeTecido;
            const QString colour = item.nomeCor;
            // The names stored on the item are replaced by the catalogue's spelling, and become
            // blank when the catalogue no longer has them.
            n.roupa = catalogueName(*roupa, garment, &startup::RoupaRecord::roupa);
            n.tecido = catalogueName(*tecido, fabric, &startup::TecidoRecord::tecido);
            n.cor = catalogueName(*cor, colour, &startup::CorRecord::cor);
            note.items.push_back(std::move(n));
        }
        if (step == startup::OrderItems::Step::Failed)
            return fail(walk.status());
    }

    {
        Used pagamento(context, startup::pagamentoTable());
        // Payments are read forward from the (deliverer, number) key. Reading stops at the end or
        // at the first row of another order, so the key has to keep an order's payments together.
        if (const auto s = pagamento->setKeyFrom(QStringLiteral("CHAVE_01"),
                                                 {tables::Value(std::int64_t(deliverer)),
                                                  tables::Value(key->raw())});
            !s)
            return fail(s);
        for (;;) {
            const auto s = pagamento->next();
            if (!s) {
                if (readFailed(s))
                    return fail(s);
                break;
            }
            const startup::PagamentoRecord& p = pagamento->rec;
            if (p.codigoEntregador != deliverer || p.numeroServico.raw() != key->raw())
                break;
            // sinal "S" marks a deposit, which stateAmount uses.
            note.payments.push_back({p.valorParcela.raw(), p.sinal.trimmed() == u"S"});
        }
    }
    // The record asked for, stored there still once its rows are read, was stored all along (a
    // position is never another record's): the rows read under its key are its own.
    if (record != 0) {
        // Re-reading the position after all rows confirms the order was not removed meanwhile. If
        // it was, the read fails rather than printing rows of a vanished order.
        startup::ServicoRecord still;
        if (const auto s = storedOrder(*servico, record, deliverer, key->raw(), still); !s)
            return fail(s);
    }
    return note;
}

void setOrderNoteReadHook(std::function<void()> hook)
{
    orderNoteReadHook() = std::move(hook);
}

startup::UsuarioRecord readShopSettings(shell::ProcedureContext& context)
{
    Used usuario(context, startup::usuarioTable());
    // The settings normally sit at position 1. Failing that, the first record in physical order is
    // used, and an empty table gives a default record.
    if (!usuario->getPosition(1)) {
        usuario->setPhysical();
        if (!usuario->next())
            return {};
    }
    return usuario->rec;
}

std::optional<std::int64_t> stateAmount(const OrderNote& note, int state)
{
    // Only DepositNote and PaidNote have an amount. Payments 30 (deposit), 20 and 50 (deposit) sum
    // to 100: DepositNote gives 100, PaidNote gives 100 - 50 = 50, because only the last deposit
    // is taken off.
    if (state != DepositNote && state != PaidNote)
        return std::nullopt;
    std::int64_t sum = 0;
    std::int64_t lastDeposit = 0;
    for (const NotePayment& p : note.payments) {
        sum += p.amount;
        if (p.deposit)
            lastDeposit = p.amount;
    }
    return state == DepositNote ? sum : sum - lastDeposit;
}

FabricNotices fabricNotices(const OrderNote& note, bool printNotices, bool skipEmpty)
{
    FabricNotices n;
    if (!printNotices)
        return n;
    for (const NoteItem& item : note.items) {
        // With skipEmpty, items of quantity 0 are ignored. Fabrics are compared trimmed and
        // upper-cased, so " couro" sets leather; different items can set both flags.
        if (skipEmpty && item.quantity == 0)
            continue;
        const QString fabric = item.tecido.trimmed().toUpper();
        if (fabric == u"COURO" || fabric == u"CAMURÇA")
            n.leather = true;
        else if (fabric == u"TINGIR")
            n.dyeing = true;
    }
    return n;
}

QString weekdayHours(const QString& setting)
{
    // A setting of only blanks gets the default text; any other setting is returned as is,
    // untrimmed.
    return setting.trimmed().isEmpty()
               ? QStringLiteral("Horário Entrega de 2a a 6a: Após às 16:00h")
               : setting;
}

QString saturdayHours(const QString& setting)
{
    return setting.trimmed().isEmpty() ? QStringLiteral("Horário Entrega Sábado: Contactar a loja")
                                       : setting;
}

QString cancelledNoteText()
{
    return QStringLiteral("NOTA CANCELADA");
}

QString barcodeDigits(std::int64_t number)
{
    // Zero-padded to ten digits, so 1234 becomes "0000001234". A longer number is not cut.
    return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}

QString quantityDigits(std::int64_t hundredths)
{
    // Fractional quantities go to quantityText with two decimals. Whole ones are padded: 500
    // becomes "005", 12000 becomes "120", and -300 becomes "-03", still three characters.
    if (hundredths % 100 != 0)
        return startup::quantityText(hundredths, 2);
    const std::int64_t whole = hundredths / 100;
    if (whole < 0)
        return QStringLiteral("-%1").arg(-whole, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(whole, 3, 10, QLatin1Char('0'));
}

QString fitRight(const QString& value, int width)
{
    // Never truncates: a value wider than `width` is returned whole.
    return value.size() >= width ? value : value.rightJustified(width, u' ');
}

QString fixedText(const QString& value, int width)
{
    // Cuts, then pads: ("ABCDE", 3) gives "ABC" and ("AB", 3) gives "AB ".
    return value.left(width).leftJustified(width, u' ');
}

QString moneyText(std::int64_t cents, int width, bool blankZero)
{
    // With blankZero, zero prints as `width` blanks, keeping the column. The picture is compiled
    // once and shared, and its trimmed result is right-aligned by fitRight, which never cuts it.
    if (cents == 0 && blankZero)
        return QString(width, u' ');
    static const auto picture = platform::Picture::compile(u"@n-20.2");
    return fitRight(picture->formatNumber(cents, 2).trimmed(), width);
}

} // namespace printing
