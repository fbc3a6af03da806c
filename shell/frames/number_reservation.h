#pragma once
// NumberReservation: the code a new record of a counted table gets when its insert form opens,
// held for that form until the record is saved or the insert abandoned. The code is held in the
// data folder's table RESERVAS, never by a half-filled row in the table itself, so no other
// station lists anything meanwhile; a process that dies leaves only a reservation that the next
// numbering of that table clears away.

#include "platform/files/regular_file.h"
#include "platform/tables/typed.h"

#include <QString>

#include <cstdint>

namespace startup {
class DataContext;
struct ReservasRecord;
}

namespace shell::frames {

// The byte the holder of a reservation keeps locked in "RESERVAS.HLD" is the reservation's
// record position, which is never reused. A reservation whose byte nobody holds belongs to a
// process that has ended: it is removed the next time a code of its table is given.
//
// States: idle (no code held) → held (reserve() succeeded; the table's buffer carries the code)
// → idle again, by addRecord() (the record stored, the reservation dropped in one transaction)
// or release() (the insert abandoned; also on destruction).
class NumberReservation {
public:
    // `key`: the table's key whose one field is the counter.
    NumberReservation(startup::DataContext& data, platform::tables::TableInstance& table,
                      QString key);
    ~NumberReservation();
    NumberReservation(const NumberReservation&) = delete;
    NumberReservation& operator=(const NumberReservation&) = delete;

    enum class Outcome {
        Held,        // the buffer carries the new code, and the code is held
        Refused,     // no code could be held this time; the buffer is as it was
        LastUnread,  // the highest stored code could not be read (an empty table is no error)
    };
    // One try: the code is the highest stored in the table or held by a live reservation, plus
    // 1 (1 for an empty table); the buffer keeps the rest of its values. Reservations of ended
    // processes are removed first. `status` tells why a try failed; a failed try leaves
    // RESERVAS and the table as they were.
    Outcome reserve(platform::tables::Status& status);
    bool held() const { return m_held != 0; }
    std::int64_t number() const { return m_number; }

    // Adds the buffer as a new record and drops the reservation, in one transaction. On
    // failure nothing was stored and the code is still held.
    platform::tables::Status addRecord();
    // Gives the code up (the insert is abandoned). Does nothing when none is held.
    void release();

private:
    platform::tables::Status openReservations();
    // Removes the reservations of this table that no live process holds; gives the highest
    // code still held.
    platform::tables::Status sweep(std::int64_t& highest);

    startup::DataContext& m_data;
    platform::tables::TableInstance& m_table;
    QString m_key;
    QString m_file;                 // the table's file name, as RESERVAS names it
    platform::tables::Table<startup::ReservasRecord>* m_reservations = nullptr;   // open when set
    platform::files::FileDescriptor m_locks;   // "RESERVAS.HLD", this form's own open of it
    std::int64_t m_held = 0;        // the reservation's record position; 0 when none is held
    std::int64_t m_number = 0;
};

} // namespace shell::frames
