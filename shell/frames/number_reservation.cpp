// The codes held for open insert forms, and their clearing when their process has ended.
#include "shell/frames/number_reservation.h"

#include "startup/data_context.h"
#include "startup/table_opening.h"
#include "startup/tables/reservas.h"

#include "platform/decimal/decimal.h"
#include "platform/files/file_lock.h"

#include <QDir>
#include <QFileInfo>

namespace shell::frames {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;

namespace {

// Two seconds to begin, as the other operations that must not wait for long.
constexpr int TransactionWaitMs = 2000;
const QString ReservationsKey = QStringLiteral("CHAVE_01");

platform::files::LockRange byteOf(std::int64_t position)
{
    return {static_cast<off_t>(position), 1};
}

} // namespace

NumberReservation::NumberReservation(startup::DataContext& data, tables::TableInstance& table,
                                     QString key)
    : m_data(data), m_table(table), m_key(std::move(key))
{
}

NumberReservation::~NumberReservation()
{
    release();
    if (m_reservations)
        startup::closeTableCounted(m_data, *m_reservations);
}

Status NumberReservation::openReservations()
{
    if (!m_reservations) {
        auto& t = m_data.tables().table(startup::reservasTable());
        startup::openTableCounted(m_data, t);   // halts the program when it cannot be used
        m_reservations = &t;
    }
    if (!m_locks) {
        const QString path =
            QFileInfo(m_reservations->filePath()).dir().filePath(QStringLiteral("RESERVAS.HLD"));
        auto opened =
            platform::files::openRegularFile(path, platform::files::OpenMode::ReadWriteCreate);
        if (!opened)
            return Status::error(Code::AccessDenied, opened.error);
        m_locks = std::move(opened.fd);
    }
    m_file = QFileInfo(m_table.filePath()).fileName();
    return Status::ok();
}

Status NumberReservation::sweep(std::int64_t& highest)
{
    auto& r = *m_reservations;
    highest = 0;
    std::vector<std::int64_t> ended;
    if (auto s = r.setKeyFrom(ReservationsKey, {tables::Value(m_file)}); !s)
        return s;
    Status s;
    while ((s = r.next()) && r.rec.arquivo.compare(m_file, Qt::CaseInsensitive) == 0) {
        // A holder that cannot be told dead is taken as alive.
        if (platform::files::lockedByOthers(m_locks.get(), byteOf(r.currentRecord()))
                .value_or(true))
            highest = std::max(highest, r.rec.numero.raw());
        else
            ended.push_back(r.currentRecord());
    }
    if (!s && !s.is(Code::RecordNotAvailable))
        return s;
    for (const std::int64_t position : ended) {
        if (s = r.getPosition(position); s)
            s = r.remove();
        if (!s && !s.is(Code::RecordNotFound))
            return s;
    }
    return Status::ok();
}

NumberReservation::Outcome NumberReservation::reserve(Status& status)
{
    release();
    if (status = openReservations(); !status)
        return Outcome::Refused;
    const tables::Record primed = m_table.buffer();
    const int keyIndex = m_table.decl().keyIndex(m_key);
    if (keyIndex < 0 || m_table.decl().keys[static_cast<std::size_t>(keyIndex)].isDynamic()) {
        status = Status::error(Code::InvalidKeyFile, m_key);
        return Outcome::LastUnread;
    }
    const QString counter =
        m_table.decl().keys[static_cast<std::size_t>(keyIndex)].components.last();

    tables::Transaction tx(m_data.tables(), {&m_table, m_reservations}, TransactionWaitMs);
    if (status = tx.status(); !status)
        return Outcome::Refused;
    std::int64_t highest = 0;
    if (status = sweep(highest); !status)
        return Outcome::Refused;
    if (status = m_table.setKey(m_key); status)
        status = m_table.previous();
    if (status) {
        const tables::Value last = m_table.field(counter);
        if (const auto* n = std::get_if<std::int64_t>(&last))
            highest = std::max(highest, *n);
    } else if (!status.is(Code::RecordNotAvailable)) {
        m_table.setBuffer(primed);
        return Outcome::LastUnread;
    }
    const std::int64_t next = highest + 1;
    m_table.setBuffer(primed);
    m_table.setField(counter, tables::Value(next));
    const auto numero = platform::Decimal<10, 0>::fromRaw(next);
    if (status = m_table.bufferStatus(); !status || !numero) {
        // The counter is full: no code can be given.
        if (status)
            status = Status::error(Code::ValueDoesNotFit, counter);
        m_table.setBuffer(primed);
        return Outcome::Refused;
    }
    // The byte is taken before the reservation can be seen, and given back when it is not
    // stored after all (a position rolled back may be given again).
    auto& r = *m_reservations;
    r.rec = {m_file, *numero};
    std::int64_t locked = 0;
    if (status = r.add(); status) {
        if (platform::files::tryLock(m_locks.get(), platform::files::LockType::Exclusive,
                                     byteOf(r.currentRecord())))
            locked = r.currentRecord();
        else
            status = Status::error(Code::AccessDenied, QStringLiteral("reserva presa"));
    }
    if (status)
        status = tx.commit();
    if (!status) {
        if (locked != 0)
            platform::files::unlock(m_locks.get(), byteOf(locked));
        m_table.setBuffer(primed);
        return Outcome::Refused;
    }
    m_held = locked;
    m_number = next;
    return Outcome::Held;
}

Status NumberReservation::addRecord()
{
    if (!held())
        return m_table.add();
    tables::Transaction tx(m_data.tables(), {&m_table, m_reservations}, TransactionWaitMs);
    if (!tx.status())
        return tx.status();
    if (auto s = m_table.add(); !s)
        return s;
    Status dropped = m_reservations->getPosition(m_held);
    if (dropped)
        dropped = m_reservations->remove();
    if (!dropped && !dropped.is(Code::RecordNotFound))
        return dropped;
    if (auto s = tx.commit(); !s)
        return s;
    platform::files::unlock(m_locks.get(), byteOf(m_held));
    m_held = 0;
    return Status::ok();
}

void NumberReservation::release()
{
    if (!held())
        return;
    // Should the row stay (the file busy, say), its byte is free from now on: the next
    // numbering of the table takes it for the reservation of an ended process.
    if (m_reservations->getPosition(m_held))
        (void)m_reservations->remove();
    platform::files::unlock(m_locks.get(), byteOf(m_held));
    m_held = 0;
}

} // namespace shell::frames
