// The order a window holds, and the one check of it.
#include "startup/held_order.h"

#include "startup/data_context.h"
#include "startup/table_opening.h"

#include "platform/tables/typed.h"

namespace startup {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;

HeldOrder heldOrderAt(const tables::Table<ServicoRecord>& servico)
{
    HeldOrder held;
    if (servico.currentRecord() == 0)
        return held;
    held.position = servico.currentRecord();
    held.deliverer = servico.rec.codigoEntregador;
    held.number = servico.rec.numeroServico.raw();
    held.version = servico.currentVersion();
    return held;
}

Status checkHeldOrder(DataContext& data, const HeldOrder& held, ServicoRecord* stored,
                      std::int64_t* version)
{
    if (!held.held())
        return Status::ok();
    auto& servico = data.tables().table(servicoTable());
    openTableCounted(data, servico);
    tables::Record row;
    std::int64_t at = 0;
    const Status read = servico.peek(held.position, row, &at);
    closeTableCounted(data, servico);
    if (!read)
        return read;
    ServicoRecord order;
    servicoTable().fromRecord(row, order);
    // The position holds another order: the held one was deleted and its place is not its own.
    if (!held.hasKey(order.codigoEntregador, order.numeroServico.raw()))
        return Status::error(Code::RecordNotFound);
    if (stored)
        *stored = order;
    if (version)
        *version = at;
    if (held.version != 0 && at != held.version)
        return Status::error(Code::RecordChanged);
    return Status::ok();
}

void armHeldOrder(tables::Table<ServicoRecord>& servico, const HeldOrder& held)
{
    if (held.held())
        servico.setCurrent(held.position, held.version, true);
}

Status rereadHeldOrder(tables::Table<ServicoRecord>& servico, HeldOrder& held)
{
    servico.watch();
    if (const Status s = servico.getPosition(held.position); !s)
        return s;
    if (!held.hasKey(servico.rec.codigoEntregador, servico.rec.numeroServico.raw()))
        return Status::error(Code::RecordNotFound);
    held.version = servico.currentVersion();
    return Status::ok();
}

} // namespace startup
