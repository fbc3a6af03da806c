#pragma once
// What the audit windows do with an entry: list its record field by field beside the record as
// it stood before the change, find that earlier record, put a stored record back into its table,
// list one field's values through the record's entries and put one of them back.

#include "audit/audit_entry.h"

#include "startup/tables/audit.h"

#include "platform/tables/status.h"
#include "platform/tables/table.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace startup {
class DataContext;
}

namespace audit {

using AuditTable = platform::tables::Table<startup::AuditRecord>;

// One row of InspectQueue: a field of an entry's record.
struct InspectRow {
    QString caption;       // QOV:NOMBRE, at most 40 characters
    bool changed = false;  // red when the field differs from the earlier record, else navy
    QString value;         // QOV:CONT, formatted with the field's picture
    QString original;      // QOV:O: the earlier value of a changed field, else blank
    QString picture;       // QOV:M, at most 8 characters
    bool isMemo = false;
    int memoNumber = 0;    // the memo's number among the memo rows (1 for CLI:OBS)
    QString memoText;      // a memo row: its whole text
};

inline constexpr int RowChangedColor = 0x0000FF;   // red, as Windows colours are written
inline constexpr int RowSameColor = 0x800000;      // navy

// The fields the inspection rows show, in row order: CLIENTES's, then PRECO's. Each row's
// caption is the field's name as listed with its declared label ("CodigoRoupa: (Codigo
// Roupa)"), and its picture the declared one (none for a memo, shown as it stands).
const std::vector<platform::tables::FieldList>& inspectionLists();

// InspectClientRecord / InspectPriceRecord: the rows of an entry's record (20 for a client, 11
// for a price row); for an "AL" entry the fields that differ from `earlier` are marked and show
// its value. Empty for a label of another table.
std::vector<InspectRow> inspectRecord(const QString& label, const QString& operation,
                                      const EntryImage& inspected, const EntryImage& earlier);

// The value of one field of a record as the picture shows it.
QString formatField(const platform::tables::FieldDef& field, const platform::tables::Value& value,
                    const QString& picture);

// FindBaseImage: the record an "AL" entry changed: the "LE" entry just before it, else the
// latest whole-record entry before it of the same table and key, else the entry's own image.
// Only entries of the same table label and search key are taken. Returns the failure of a
// read or 36 for an image that does not inflate.
platform::tables::Status findBaseImage(AuditTable& entries, const startup::AuditRecord& entry,
                                       EntryImage& base);

// Reads the entry numbered `number` of `entries` into its buffer.
platform::tables::Status readEntry(AuditTable& entries, std::int32_t number);

enum class RecoveryOutcome { Refused, Cancelled, Added, Replaced, Renumbered, Failed };

// RecoverClientRecord / RecoverPriceRecord: puts the record an entry holds back into `table`
// (the context's CLIENTES or PRECO, open), asking and telling through the context's messages.
// A free key is added after one question; over a record that exists the operator chooses to
// replace it (deleted and added again in one transaction, no cascade to its orders) or to add
// the stored record under the next free code. A damaged image is refused with a message. On
// any failure the table is as it was and the buffer holds the record as stored before (or
// stays as it was); after a recovery the buffer holds the record written.
RecoveryOutcome recoverEntryRecord(startup::DataContext& data,
                                   platform::tables::TableInstance& table,
                                   const startup::AuditRecord& entry);

// Whether an entry records one field (its old and new bytes) rather than a whole record.
inline bool isFieldEntry(const startup::AuditRecord& entry)
{
    return entry.fieldOrdinalPos != 0;
}

// ShowFieldValues of a field-level entry: its old and new value as text, read as the field type
// the entry names (numbers, packed decimals, dates and times; anything else as text).
std::pair<QString, QString> fieldEntryValues(const startup::AuditRecord& entry);

// RecoverEntryField: puts the old value of a field-level entry back into the live record of
// `table` (found by the primary-key bytes the entry keeps), telling the outcome through the
// context's messages. Nothing is written when the field or the record cannot be found or the
// key's layout changed. Returns whether the field was written.
bool recoverEntryField(startup::DataContext& data, platform::tables::TableInstance& table,
                       const startup::AuditRecord& entry);

// One row of the field window: the field's value in one whole-record entry of the record.
struct FieldHistoryRow {
    std::int32_t number = 0;
    QString operation;
    QString shown;                      // the value as the picture shows it
    platform::tables::Value value;      // the value itself, what "Recuperar" puts back
    platform::DayNumber date;
    platform::ClockTime time;
    std::int16_t user = 0;
    QString station;
    QString procedureName;
};

// The field's values through the record's whole-record entries, oldest first. Entries whose
// image does not inflate are left out and counted in `damaged`. `field` is the field's name,
// with or without the table prefix.
platform::tables::Status fieldHistory(AuditTable& entries, const QString& label,
                                      const QString& searchKey, const QString& field,
                                      const QString& picture, std::vector<FieldHistoryRow>& rows,
                                      int* damaged = nullptr);

// Puts `value` into the field of the record in `table`'s buffer and, when the buffer holds a
// stored record, writes it into that record as stored (an ordinary change, audited like any
// other); the rest of the buffer keeps what the caller had there. Returns the failure of the
// write (nothing changed then: the stored record and the buffer are as they were).
platform::tables::Status restoreFieldValue(platform::tables::TableInstance& table,
                                           const QString& field,
                                           const platform::tables::Value& value);

} // namespace audit
