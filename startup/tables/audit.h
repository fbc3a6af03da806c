#pragma once
// Audit, AuditNew and AuditBck: the audit trail's entries (prefixes AUD, AUDN, AUDB). The three
// share one layout; AuditNew is the work copy and AuditBck the history copy.

#include "platform/tables/typed.h"

#include <QByteArray>

namespace startup {

struct AuditRecord {
    std::int32_t internalNumber = 0;        // entry number, one more than the last
    std::uint8_t compressionFlag = 0;       // how the stored images are compressed
    QString fileName;                       // STRING(20) label of the audited table
    QString fieldName;                      // STRING(40) for single-field entries
    QString fieldType;                      // STRING(9)
    std::int16_t fieldOrdinalPos = 0;       // field number in the record
    std::int32_t fieldCardinalPos = 0;      // field position in the record
    QString pkName;                         // STRING(40) primary key name
    std::uint8_t decLength = 0;
    std::uint8_t decPlaces = 0;
    std::int16_t fileVersion = 0;           // layout version of the audited table
    platform::DayNumber date;               // LONG day number of the change
    platform::ClockTime time;               // LONG time of the change
    std::int16_t user = 0;                  // operator number
    QString station;                        // STRING(20) computer name
    QString procedureName;                  // STRING(14)
    QString operation;                      // "IN" insert, "AL" change
    QString searchKey;                      // STRING(20)
    QByteArray storedRecord;                // memo of 4000 bytes: the compressed record image
    QByteArray memoField1;                  // memos of 8000 bytes: the record's compressed memos
    QByteArray memoField2;
    QByteArray memoField3;
    QByteArray memoField4;
    QByteArray memoField5;
    QByteArray blob1;                       // copied large object
    QByteArray oldValue;
    QByteArray newValue;
    QByteArray pkValue;
};

const platform::tables::TableDef<AuditRecord>& auditTable();
const platform::tables::TableDef<AuditRecord>& auditNewTable();
const platform::tables::TableDef<AuditRecord>& auditBckTable();

} // namespace startup
